// hadr-bench admin: the Admin tab's long commands on an installation of one folder (the configuration
// store is the data store, the default layout) with generated register records, each run by the same
// core as the tab and hadr-cli, with a progress panel that counts the steps it was shown:
//
//  - Backup: the data store and the dictionary copied into the next rotating slot, each copy flushed
//    and renamed into place; three runs (slots 1 to 3). Target: under 3 s.
//  - Compact/Repair: the data store and the dictionary rebuilt into fresh files. Target: under 10 s.
//  - Change Password: every store (configuration = data store, dictionary, library template) rebuilt
//    under a new password, after the checks (every store opened, free space). Target: under 10 s.
//
// Beside them, SQLite (plain, synchronous=FULL) on the same records: its online backup into a new file
// (flushed), and VACUUM. SQLite has no re-encryption, so Change Password stands alone. Each figure also
// gives the processor seconds of the process, which the machine's other work does not inflate.
#pragma once

namespace hadr::bench {

// Usage: hadr-bench admin [--n RECORDS]  (default 100000)
int RunAdminBenchmark(int argc, char** argv);

}  // namespace hadr::bench
