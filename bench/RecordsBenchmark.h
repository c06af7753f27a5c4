// hadr-bench records: record entry and the bulk text tools on an encrypted register as the program
// holds it after start-up (the ReferDate order, the register view the shell gives the commands), each
// command timed with its commits and the view's refresh: the count the view shows and the first
// screen of the grid read again (the record count, the current row and one chunk of 64 rows around
// it, as the grid's model reads them).
//
//  - Add Check Query, Duplicate Current, Save and Mark, 25 times each, in the whole register and in a
//    view filtered to one source; median and slowest run. Target: under 50 ms each.
//  - Redo Stamp, Clear Source and Fill Source over the whole register, with how many records each
//    rewrote; Redo Stamp also on a register whose every stamp is in the old format, Fill Source also on
//    one whose every source is empty. Target: under 2 s each.
// Beside the bulk figures, SQLite (plain, synchronous=FULL) doing the same: the rows collected first
// (for Redo Stamp with the same plan over the same RDate order), then one UPDATE each, a thousand to
// a transaction. Every figure also gives the processor seconds the process spent, which the machine's
// other work does not inflate as it does the wall clock.
#pragma once

namespace hadr::bench {

// Usage: hadr-bench records [--n RECORDS]  (default 100000)
int RunRecordsBenchmark(int argc, char** argv);

}  // namespace hadr::bench
