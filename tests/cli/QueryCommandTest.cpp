// hadr-cli query, run in-process on a store in a memory file system: the CSV it writes, parameters,
// and refusals as one line with the engine's text and code.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Cli.h"
#include "cli/Command.h"
#include "cli/Csv.h"
#include "cli/QueryCommand.h"
#include "register/StoreSchema.h"
#include "store/common/Dates.h"
#include "store/file/Store.h"

namespace hadr::cli {
namespace {

namespace LF = hadr::LedgraField;
using quorvane::Value;

// Each test starts with a fresh memory file system holding /q.abs (password "pw") and three Ledgra
// records, and the CLI works on that same m_fs. Records a test inserts itself are therefore seen
// by its later queries.
class QueryCommandTest : public ::testing::Test {
protected:
    // The store handle is local to SetUp and ends with it, so each Query call has the CLI open the
    // file on its own.
    void SetUp() override {
        quorvane::StoreCreateOptions create;
        create.password.password = "pw";
        quorvane::Store::CreateFile(*m_fs, "/q.abs", create);
        quorvane::StoreOpenOptions open;
        open.password.password = "pw";
        auto store = quorvane::Store::Open(*m_fs, "/q.abs", open);
        store->CreateTable(kLedgraTable, LedgraRegisterSchema());
        auto table = store->OpenTable(kLedgraTable);
        // The first subject holds CR LF and double quotes, which forces CSV quoting. The second
        // name holds one non-ASCII byte, which the CSV returns as two bytes. The third record has
        // no referrer and no date.
        Add(*table, "Doe, Jane", "Tip", quorvane::DayNumberFromCivil(2008, 3, 31), "Line one\r\nline \"two\"");
        Add(*table, "M\xFCller, Ann", "Call", quorvane::DayNumberFromCivil(2008, 1, 5), {});
        Add(*table, {}, "Tip", 0, "x");
    }

    // Fields stay null when Add is given an empty string or day 0, so this helper cannot store an
    // empty string or day 0 as a value.
    static void Add(quorvane::StoredTable& table, const std::string& referrer, const std::string& source, int32_t day,
                    const std::string& subject) {
        // The record has kRegisterCount slots, indexed by the LedgraField constants, and every
        // slot not set stays null.
        quorvane::Record r(LF::kRegisterCount);
        if (!referrer.empty()) r[LF::REFERRER] = Value::String(referrer);
        r[LF::Source] = Value::String(source);
        if (day) r[LF::REFERDATE] = Value::Date(day);
        if (!subject.empty()) r[LF::REFERSUB] = Value::String(subject);
        table.Insert(r);
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };

    // The password reaches the CLI through CommandIo rather than through args, and the prompt
    // callback is null.
    Run Query(std::vector<std::string> args) {
        args.insert(args.begin(), "query");
        std::ostringstream out, err;
        CommandIo io{out, err, *m_fs, std::string("pw"), nullptr, 0};
        int status = RunCli(args, io);
        return {status, out.str(), err.str()};
    }

    // Parsing the output back lets assertions compare cells rather than raw quoting. Row 0 is the
    // header.
    static std::vector<std::vector<std::string>> Cells(const Run& run) {
        std::vector<std::vector<std::string>> cells;
        for (const CsvRow& row : ParseCsv(run.out)) cells.push_back(row.cells);
        return cells;
    }

    std::unique_ptr<quorvane::FileSystem> m_fs = quorvane::NewMemoryFileSystem();
};

using Table = std::vector<std::vector<std::string>>;

// Unaliased columns come back in the field's stored case (Referrer becomes REFERRER) and aliases
// are kept. Dates print as M/D/YYYY, and nulls print as empty cells. Under DESC the record without
// a date comes last.
TEST_F(QueryCommandTest, WritesTheResultAsCsvWithItsColumnNamesInResultOrder) {
    Run run = Query({"/q.abs", "SELECT Referrer, REFERDATE AS Started, ReferSub FROM Ledgra ORDER BY REFERDATE DESC"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Cells(run), (Table{{"REFERRER", "Started", "REFERSUB"},
                                 {"Doe, Jane", "3/31/2008", "Line one\r\nline \"two\""},
                                 {"M\xC3\xBCller, Ann", "1/5/2008", ""},
                                 {"", "", "x"}}));
    // The 28 bytes are the 25-character header, CR LF (2) and the opening quote of "Doe, Jane",
    // which needs quoting for its comma.
    EXPECT_EQ(run.out.substr(0, 28), "REFERRER,Started,REFERSUB\r\n\"") << "CR LF line ends, quoted cells";

    // Lower-case keywords and bracketed table.column names are accepted, the header is the bare
    // field name, and DISTINCT folds the two "Tip" rows into one.
    Run distinct = Query({"/q.abs", "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]"});
    EXPECT_EQ(Cells(distinct), (Table{{"Source"}, {"Call"}, {"Tip"}}));
    Run empty = Query({"/q.abs", "SELECT Source FROM Ledgra WHERE Source = 'none'"});
    // Even with no rows, the header line and its CR LF are written.
    EXPECT_EQ(empty.out, "Source\r\n");
}

TEST_F(QueryCommandTest, HowManyRecordsPerTypeAndOtherAggregates) {
    {
        quorvane::StoreOpenOptions open;
        open.password.password = "pw";
        auto store = quorvane::Store::Open(*m_fs, "/q.abs", open);
        auto table = store->OpenTable(kLedgraTable);
        // Only ASSESSED is set on these seven records. The three SetUp records keep a null
        // ASSESSED and form their own group.
        for (const char* type : {"DEA", "Surveillance", "DEA", "Case Support", "DEA", "Case Support", "DEA"}) {
            quorvane::Record r(LF::kRegisterCount);
            r[LF::ASSESSED] = Value::String(type);
            table->Insert(r);
        }
    }
    // ORDER BY 2 sorts on the second select item. The unnamed COUNT(*) is headed EXPR_1, and the
    // null group (3) prints as an empty cell between 4 and 2.
    Run perType = Query({"/q.abs", "SELECT Assessed, COUNT(*) FROM Ledgra GROUP BY Assessed ORDER BY 2 DESC"});
    EXPECT_EQ(perType.status, kExitOk) << perType.err;
    EXPECT_EQ(Cells(perType),
              (Table{{"ASSESSED", "EXPR_1"}, {"DEA", "4"}, {"", "3"}, {"Case Support", "2"}, {"Surveillance", "1"}}));

    // Of the 10 records, only 2 have a referrer, so COUNT gives 2. MIN ignores null dates and
    // gives 1/5/2008. Only the two SetUp "Tip" records add 1 to Tips. The mean length is (9 + 11)
    // / 2 = 10. CAST to VARCHAR(4) cuts "3/31/2008" to "3/31".
    Run summary = Query({"/q.abs",
                         "SELECT COUNT(Referrer) AS Referred, MIN(REFERDATE) AS Earliest, "
                         "SUM(CASE Source WHEN 'Tip' THEN 1 ELSE 0 END) AS Tips, AVG(LENGTH(Referrer)) AS Mean, "
                         "CAST(MAX(REFERDATE) AS VARCHAR(4)) AS Latest FROM Ledgra"});
    EXPECT_EQ(summary.status, kExitOk) << summary.err;
    EXPECT_EQ(Cells(summary),
              (Table{{"Referred", "Earliest", "Tips", "Mean", "Latest"}, {"2", "1/5/2008", "2", "10", "3/31"}}));

    // A column that is neither grouped nor aggregated is refused with the engine's message and
    // native code on one line.
    Run refused = Query({"/q.abs", "SELECT Assessed, Source, COUNT(*) FROM Ledgra GROUP BY Assessed"});
    EXPECT_EQ(refused.status, kExitRefused);
    EXPECT_EQ(refused.err,
              "Column 'Source' must be in GROUP BY clause or in an aggregate function - Native error: 30140\n");
}

TEST_F(QueryCommandTest, ParametersByNameAndNumber) {
    // ":n" is filled by name and "?" is filled as Param1, showing both the "--param X" and
    // "--param=X" forms. Sorted by Source, the two candidates are Call (1/5/2008) and the
    // null-dated Tip, and TOP 1 keeps Call.
    Run run = Query({"/q.abs", "SELECT TOP :n Source FROM Ledgra WHERE REFERDATE <= ? ORDER BY 1", "--param", "n=1",
                     "--param=Param1=2/1/2008"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(Cells(run), (Table{{"Source"}, {"Call"}})) << "a null date passes <= too; TOP keeps one";
    // "who=" binds null, and only the third record (no referrer, source Tip) matches.
    Run nulls = Query({"/q.abs", "SELECT Source FROM Ledgra WHERE Referrer = :who", "--param", "who="});
    EXPECT_EQ(Cells(nulls), (Table{{"Source"}, {"Tip"}})) << "an empty value is null";
}

// The text splits at the first '='. Only a plain decimal without a leading zero or '+' becomes an
// Integer; "-7" and "0" qualify. Everything else, including a 20-digit number, stays a String, and
// an empty value becomes null.
TEST_F(QueryCommandTest, ParameterTexts) {
    struct Case {
        const char* text;
        Value value;
    } cases[] = {
        {"a=12", Value::Integer(12)},
        {"a=-7", Value::Integer(-7)},
        {"a=0", Value::Integer(0)},
        {"a=007", Value::String("007")},
        {"a=1.5", Value::String("1.5")},
        {"a=", Value()},
        {"a=x=y", Value::String("x=y")},
        {"a=+3", Value::String("+3")},
        {"a=99999999999999999999", Value::String("99999999999999999999")},
    };
    for (const Case& c : cases) {
        auto [name, value] = ParseQueryParam(c.text);
        EXPECT_EQ(name, "a");
        EXPECT_EQ(value, c.value) << c.text;
    }
    // A text without '=', or with an empty name before it, is a UsageError.
    EXPECT_THROW(ParseQueryParam("novalue"), UsageError);
    EXPECT_THROW(ParseQueryParam("=5"), UsageError);
}

// Each refusal must exit kExitRefused, write nothing to standard output and put exactly one line
// on standard error. For the 'soon' date comparison only that shape is checked, not the text.
TEST_F(QueryCommandTest, RefusalsAreOneLineWithTheEngineTextAndCode) {
    struct Case {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"/q.abs", "SELECT FROM Ledgra"},
         "Expression expected, but 'FROM' found at line 1, column 8 - Native error: 30132\n"},
        {{"/q.abs", "SELECT *\nFROM Nowhere"}, "Table 'Nowhere' not found - Native error: 20132\n"},
        {{"/q.abs", "SELECT * FROM Ledgra WHERE Source = :s"},
         "Value for parameter 's' not found - Native error: 30105\n"},
        {{"/q.abs", "SELECT * FROM Ledgra WHERE REFERDATE > 'soon'"}, nullptr},
        {{"/q.abs", "   "}, "Blank SQL command - Native error: 30119\n"},
        {{"/missing.abs", "SELECT * FROM Ledgra"}, "Database file '/missing.abs' does not exist\n"},
    };
    for (const Case& c : cases) {
        Run run = Query(c.args);
        EXPECT_EQ(run.status, kExitRefused) << c.args[1];
        EXPECT_EQ(run.out, "") << "nothing half written: " << c.args[1];
        // Counting newlines also covers the SQL containing "\n": the message must still be a
        // single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        if (c.line) {
            EXPECT_EQ(run.err, c.line);
        }
    }
    // Without an SQL argument, the usage text is printed and the command is refused.
    Run usage = Query({"/q.abs"});
    EXPECT_EQ(usage.status, kExitRefused);
    EXPECT_NE(usage.err.find("Usage: hadr-cli query STORE SQL"), std::string::npos);
    // A --param without '=' is refused before any query runs, and the message names the NAME=VALUE
    // form.
    Run bad = Query({"/q.abs", "SELECT * FROM Ledgra", "--param", "nothing"});
    EXPECT_EQ(bad.status, kExitRefused);
    EXPECT_NE(bad.err.find("NAME=VALUE"), std::string::npos);
}

}  // namespace
}  // namespace hadr::cli
