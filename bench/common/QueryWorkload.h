// The filters and queries of the application, run over the register records of the benchmark by our
// engine and by SQLite: the texts our side runs are the application's own, the SQLite statements ask
// the same questions with the same answers (case-sensitive LIKE, nulls as the engine treats them).
#pragma once

#include <cstdint>
#include <string>

namespace hadr::bench {

struct QueryWorkload {
    int32_t fromDay = 0;  // engine day numbers of the date range (inclusive)
    int32_t toDay = 0;
    std::string dateFilter;       // REFERDATE >= 'M/d/yyyy' AND REFERDATE <= 'M/d/yyyy'
    std::string word;             // the search word, in capitals
    std::string searchFilter;     // ReferSub Like UPPER('%word%') OR Dispos Like ... (the search filter form)
    std::string referrer;         // a referrer of middling frequency ("Surname, First")
    std::string referrerFilter;   // REFERRER = 'referrer'
    std::string source;           // one of the sources
    std::string sourceFilter;     // Source = 'source'
    std::string type;             // one of the types
    std::string typeFilter;       // ASSESSED = 'type'
    std::string namePrefix;       // the start of a surname
    std::string prefixFilter;     // REFERRER LIKE 'namePrefix%'
    std::string sourceRows;       // SELECT REFERRER, REFERDATE FROM Ledgra WHERE Source = 'source'
    std::string distinctSources;  // Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]
    std::string emailPairs;       // the referrer/e-mail pair query
    std::string perType;          // how many records per type: GROUP BY ASSESSED with COUNT(*), by count
    std::string perTypeInRange;   // the same over the records of the date range, with their first and last dates
};

// A quarter of the sample records' years and a word the sample texts hold in capitals.
QueryWorkload DefaultQueryWorkload();

// Seconds are the best of a few runs, wall and CPU (user + system) each; counts are what the last run found.
struct QueryFigures {
    double dateCountSeconds = 0;
    double dateCountCpu = 0;  // CPU (user + system) of the best run
    uint64_t dateCount = 0;
    double searchCountSeconds = 0;
    double searchCountCpu = 0;  // CPU (user + system) of the best run
    uint64_t searchCount = 0;
    double referrerCountSeconds = 0;
    double referrerCountCpu = 0;  // CPU (user + system) of the best run
    uint64_t referrerCount = 0;
    double sourceCountSeconds = 0;
    double sourceCountCpu = 0;  // CPU (user + system) of the best run
    uint64_t sourceCount = 0;
    double typeCountSeconds = 0;
    double typeCountCpu = 0;  // CPU (user + system) of the best run
    uint64_t typeCount = 0;
    double prefixCountSeconds = 0;
    double prefixCountCpu = 0;  // CPU (user + system) of the best run
    uint64_t prefixCount = 0;
    double sourceRowsSeconds = 0;
    double sourceRowsCpu = 0;  // CPU (user + system) of the best run
    uint64_t sourceRows = 0;
    double distinctSourcesSeconds = 0;
    double distinctSourcesCpu = 0;  // CPU (user + system) of the best run
    uint64_t sources = 0;
    double emailPairsSeconds = 0;
    double emailPairsCpu = 0;  // CPU (user + system) of the best run
    uint64_t pairs = 0;
    double perTypeSeconds = 0;
    double perTypeCpu = 0;  // CPU (user + system) of the best run
    uint64_t types = 0;
    uint64_t perTypeTotal = 0;  // the counts of the groups added up
    double perTypeInRangeSeconds = 0;
    double perTypeInRangeCpu = 0;  // CPU (user + system) of the best run
    uint64_t typesInRange = 0;
    uint64_t perTypeInRangeTotal = 0;
};

void PrintQueryComparison(const std::string& title, int records, const QueryFigures& ours, const QueryFigures& theirs);

}  // namespace hadr::bench
