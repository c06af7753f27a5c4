// The scale run: the same generated register at growing sizes (10,000 / 100,000 / 1,000,000 records)
// through the whole life of a register file, each step a process of its own whose time and peak memory
// are measured: import of a CSV file, export in Referrer order, two filtered counts (a date range and a
// four-field LIKE search), and the integrity check. Our side runs hadr-cli (import, export, check) on
// an encrypted store as the application makes it, and the filtered counts through a filtered TABSTable;
// the other side is SQLite (or SQLCipher) doing the same work on the same rows: the CSV read and
// converted by the same code, the same indexes kept up, 1,000 rows a commit, synchronous=FULL, rollback
// journal, the rows written as the same CSV, PRAGMA integrity_check.
#pragma once

#include <string>

namespace hadr::bench {

// `scale [--n RECORDS]... [--keep DIR] [--cli PATH]`: runs both sides at each size (default 10,000,
// 100,000 and 1,000,000) and prints one table per size. --keep keeps the CSV files and stores in
// DIR/<records>/ (the CSV is reused by later runs); --cli takes another hadr-cli (to measure an older
// build). theirKey empty: plain SQLite.
int RunScaleBenchmark(int argc, char** argv, const std::string& theirName, const std::string& theirKey);

// `scale-step STEP ARGS...`: one step in a process of its own (the benchmark runs itself for it).
int RunScaleStep(int argc, char** argv);

// The steps of the other side, and our filtered count (StoreScale / SqliteScale).
int SqliteScaleImport(const std::string& path, const std::string& key, const std::string& csvPath);
int SqliteScaleExport(const std::string& path, const std::string& key);
int SqliteScaleCount(const std::string& path, const std::string& key, const std::string& which);
int SqliteScaleCheck(const std::string& path, const std::string& key);
int OurScaleCount(const std::string& path, const std::string& password, const std::string& which);

}  // namespace hadr::bench
