/*
 * Times content analysis's text work in memory for one register size. It cleans a 1 MB raw-data
 * memo and a 1 MB memo of line breaks, extracts words from a 20 KB memo, and scans each record's
 * long texts for four pattern keys, then runs the store figures at the same size. The short pieces
 * are timed as the fastest of five runs; each scan runs once.
 */
#include "bench/AnalysisBenchmark.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/CleanPatternText.h"
#include "analysis/ExtractWords.h"
#include "analysis/ScanPatternText.h"
#include "bench/AnalysisStoreBenchmark.h"
#include "bench/common/BenchReport.h"
#include "register/SampleRecords.h"
#include "register/StoreSchema.h"
#include "store/common/Dates.h"

namespace hadr::bench {

namespace {

std::string TextOf(const quorvane::Record& record, int field) {
    const quorvane::Value& value = record[static_cast<size_t>(field)];
    // A null field reads as an empty string.
    return value.IsNull() ? std::string() : value.s;
}

// Raw data of generated records, one after the other, up to `bytes` characters.
std::string RawDataMemo(const SampleRecords& records, size_t bytes) {
    std::string memo;
    // Record indices wrap with modulo, so with 100,000 records the index goes 99,999 then 0;
    // resize then cuts the last memo to exactly `bytes`.
    for (int i = 0; memo.size() < bytes; i = (i + 1) % records.Count()) {
        memo += TextOf(records.At(i), LedgraField::MemHold);
    }
    memo.resize(bytes);
    return memo;
}

// The fastest of a few runs of a short piece of work.
template <typename Work>
double BestSeconds(int runs, Work work) {
    // Starts high so the first run always replaces it.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        Stopwatch watch;
        work();
        best = std::min(best, watch.Seconds());
    }
    return best;
}

void Row(const char* figure, double seconds, const char* target, const std::string& note) {
    std::printf("  %-46s %10.4f  %-8s %s\n", figure, seconds, target, note.c_str());
    std::fflush(stdout);
}

}  // namespace

int RunAnalysisBenchmark(int argc, char** argv) {
    // Only the first size is used, even when several are given.
    const int n = RegisterSizes(argc, argv, {100000}).front();
    const SampleRecords records(n, quorvane::DayNumberFromCivil(2026, 12, 13));
    std::printf("\nContent analysis, the text work alone (no store reads or writes)\n");
    std::printf("  %-46s %10s  %-8s %s\n", "figure", "seconds", "target", "");

    const std::string memo = RawDataMemo(records, 1 << 20);
    size_t cleanedSize = 0;
    // cleanedSize keeps the size from the last of the five runs for the note.
    double seconds = BestSeconds(5, [&] { cleanedSize = CleanPatternText(memo).size(); });
    Row("clean a 1 MB raw-data memo", seconds, "< 0.010", std::to_string(cleanedSize) + " characters left");
    std::string breaks;
    // 1 << 19 = 524,288 pairs of two characters make 1,048,576 characters, the same 1 MB as the
    // first memo.
    for (size_t i = 0; i < (1 << 19); ++i) breaks += "\r\n";
    seconds = BestSeconds(5, [&] { cleanedSize = CleanPatternText(breaks).size(); });
    Row("clean a 1 MB memo of line breaks", seconds, "< 0.010", std::to_string(cleanedSize) + " characters left");

    const std::string rawData = RawDataMemo(records, 20 * 1024);
    size_t words = 0;
    size_t lines = 0;
    seconds = BestSeconds(5, [&] {
        const WordExtraction extraction = *ExtractRawDataWords(rawData);
        words = extraction.words.size();
        lines = extraction.listing.size();
    });
    Row("Get Word List: clean and extract a 20 KB memo", seconds, "< 0.1",
        std::to_string(words) + " words, " + std::to_string(lines) + " listing lines");

    // What "Generate Index" scans of each record: disposition and subject as one text, then the raw
    // data, each when longer than 20 characters.
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
        const quorvane::Record record = records.At(i);
        std::string first = TextOf(record, LedgraField::DISPOS) + TextOf(record, LedgraField::REFERSUB);
        std::string raw = TextOf(record, LedgraField::MemHold);
        // Each record adds zero, one or two texts, so the text count printed can differ from n.
        if (first.size() > 20) texts.push_back(std::move(first));
        if (raw.size() > 20) texts.push_back(std::move(raw));
    }
    for (const char* key : {"(((-((((", ">^^", ">*Street", ">*((("}) {
        size_t hits = 0;
        Stopwatch watch;
        // The time covers all texts for one key; hits sums every text's hit count.
        for (const std::string& text : texts) hits += FindPatternHits(text, key).hits.size();
        seconds = watch.Seconds();
        const std::string figure = "scan " + std::to_string(n) + " records' texts for '" + key + "'";
        Row(figure.c_str(), seconds, "", std::to_string(texts.size()) + " texts, " + std::to_string(hits) + " hits");
    }
    RunAnalysisStoreFigures(n);
    return 0;
}

}  // namespace hadr::bench
