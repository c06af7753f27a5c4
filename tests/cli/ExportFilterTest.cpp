// hadr-cli export with --filter and the filter options, run in-process on a store in memory.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Csv.h"
#include "cli/ExportCommand.h"
#include "store/common/Dates.h"
#include "store/file/Store.h"
#include "store/platform/File.h"

namespace hadr::cli {
namespace {

using quorvane::Value;

// Each test gets a fresh in-memory file system holding one store with a People table of six
// records. Nothing carries over between tests.
class ExportFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_fs = quorvane::NewMemoryFileSystem();
        quorvane::Store::CreateFile(*m_fs, kPath, {});
        const std::shared_ptr<quorvane::Store> store = quorvane::Store::Open(*m_fs, kPath, {});
        quorvane::TableSchema schema;
        // Appends one field definition to the schema. Size defaults to 0 and is set only for the
        // string field here (20).
        const auto add = [&](const char* name, quorvane::FieldType type, uint32_t size = 0) {
            quorvane::FieldDef field;
            field.name = name;
            field.type = type;
            field.size = size;
            schema.fields.push_back(field);
        };
        add("Name", quorvane::FieldType::kString, 20);
        add("Age", quorvane::FieldType::kInteger);
        add("Born", quorvane::FieldType::kDate);
        add("Notes", quorvane::FieldType::kMemo);
        // The index keys on Age. The export cases expect the names in the order 40, 35, 25 through
        // it, so it yields ages from highest to lowest.
        schema.indexes.push_back(quorvane::MakeIndexDef("ByAgeDesc", "Age", "Age"));
        store->CreateTable("People", schema);
        const std::shared_ptr<quorvane::StoredTable> table = store->OpenTable("People");
        // An empty name or note becomes a null value, and a missing birth day becomes a null date.
        // This is what gives the third record a null Name, which Names shows as "-".
        const auto person = [&](const char* name, int age, std::optional<int32_t> born, const char* notes) {
            quorvane::Record record = {*name ? Value::String(name) : Value(), Value::Integer(age),
                                       born ? Value::Date(*born) : Value(), *notes ? Value::String(notes) : Value()};
            table->Insert(record);
        };
        // The insertion order Ann, Bob, null, ab, abc, Zo... is the order an export gives when no
        // index is named, as the first case expects.
        person("Ann", 25, quorvane::DayNumberFromCivil(2008, 1, 5), "alpha");
        person("Bob", 35, quorvane::DayNumberFromCivil(2008, 3, 31), "BETA word");
        person("", 40, {}, "");
        person("ab", 1, {}, "");
        person("abc", 2, {}, "");
        // The name is stored with a single non-ASCII byte, but the export cases expect it back as
        // a two-byte UTF-8 sequence. This shows that export re-encodes text on the way out.
        person("Zo\xEB", 3, {}, "");
    }

    // Status starts at -1, so a Run that was never filled in cannot pass as success (0).
    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };

    // The arguments always start with the store path, the table name and an empty password, and
    // the options follow. ExportCommand runs directly against the in-memory file system, with both
    // streams captured.
    Run Export(std::vector<std::string> options) {
        std::vector<std::string> args = {kPath, "People", "--password", ""};
        args.insert(args.end(), options.begin(), options.end());
        std::ostringstream out;
        std::ostringstream err;
        CommandIo io{out, err, *m_fs, std::nullopt, nullptr, 0};
        Run run;
        run.status = ExportCommand().Run(args, io);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // The Name column of the exported records ("-" for none); the header must come first.
    std::vector<std::string> Names(std::vector<std::string> options) {
        const Run run = Export(std::move(options));
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<CsvRow> rows = ParseCsv(run.out);
        std::vector<std::string> names;
        // When the output has no rows at all, the result is a one-element sentinel rather than an
        // empty list. A case that expects no records therefore still fails unless the header line
        // was printed.
        if (rows.empty()) return {"no header"};
        EXPECT_EQ(rows.front().cells.front(), "Name");
        // Row 0 is the header, so data starts at row 1. A null name exports as an empty cell and
        // is turned into "-" here.
        for (size_t i = 1; i < rows.size(); ++i) names.push_back(rows[i].cells[0].empty() ? "-" : rows[i].cells[0]);
        return names;
    }

    // The store lives at this path inside the in-memory file system only.
    static constexpr const char* kPath = "/store.abs";
    std::unique_ptr<quorvane::FileSystem> m_fs;
};

using NameList = std::vector<std::string>;

// The cases show several rules. The index name matches in any case, and "--filter=TEXT" works like
// two arguments. Like is case-sensitive unless --case-insensitive is given. "= 'ab*'" is a prefix
// match that --no-partial-compare turns off. "= ''" matches the null name. "Born <= '3/1/2008'"
// keeps the records whose date is null. A UTF-8 literal on the command line matches the stored
// single-byte name.
TEST_F(ExportFilterTest, ExportsTheRecordsTheFilterShowsInTheChosenOrder) {
    const struct {
        std::vector<std::string> options;
        NameList names;
    } cases[] = {
        {{}, {"Ann", "Bob", "-", "ab", "abc", "Zo\xC3\xAB"}},
        {{"--filter", ""}, {"Ann", "Bob", "-", "ab", "abc", "Zo\xC3\xAB"}},
        {{"--filter", "Age > 20"}, {"Ann", "Bob", "-"}},
        {{"--filter", "Age > 20", "--index", "ByAgeDesc"}, {"-", "Bob", "Ann"}},
        {{"--index", "byagedesc", "--filter=Age < 3"}, {"abc", "ab"}},
        {{"--filter", "Name Like 'a%'"}, {"ab", "abc"}},
        {{"--filter", "Name Like 'a%'", "--case-insensitive"}, {"Ann", "ab", "abc"}},
        {{"--filter", "Name = 'ab*'"}, {"ab", "abc"}},
        {{"--filter", "Name = 'ab*'", "--no-partial-compare"}, {}},
        {{"--filter", "Name = ''"}, {"-"}},
        {{"--filter", "Born <= '3/1/2008'"}, {"Ann", "-", "ab", "abc", "Zo\xC3\xAB"}},
        {{"--filter", "Notes Like '%WORD%'"}, {}},
        {{"--filter", "Notes Like '%word%' OR Notes = 'alpha'"}, {"Ann", "Bob"}},
        {{"--filter", "Name = 'Zo\xC3\xAB'"}, {"Zo\xC3\xAB"}},  // UTF-8 on the command line
    };
    for (const auto& c : cases) {
        std::string shown;
        // Joins the options with blanks so that a failing case prints the command line that
        // produced it.
        for (const std::string& option : c.options) shown += option + " ";
        EXPECT_EQ(Names(c.options), c.names) << shown;
    }
}

// Each bad filter must give kExitRefused, print nothing on stdout and write exactly one line on
// stderr. The type errors are found only while records are evaluated, yet still no header is
// written. "Born = Name" names 'Ann', the first record's value.
TEST_F(ExportFilterTest, FilterErrorsAreOneLineWithTheEnginesTextAndNothingIsExported) {
    const struct {
        std::string filter;
        std::string error;
    } cases[] = {
        {"Age >", "Unexpected end of SQL command found at line 1, column 6 - Native error: 30118\n"},
        {"Nope = 1", "Field 'Nope' not found - Native error: 30117\n"},
        {" -- ", "Blank SQL command - Native error: 30119\n"},
        {"Name = 'a", "Unterminated string at line 1, column 8 - Native error: 30101\n"},
        // Evaluation errors come before the first line too.
        {"Born = 5", "Cannot compare Incompatible DataTypes: 'DATE' and 'INTEGER' - Native error: 30044\n"},
        {"Born = Name", "'Ann' is not a valid date - Native error: 30116\n"},
    };
    for (const auto& c : cases) {
        const Run run = Export({"--filter", c.filter});
        EXPECT_EQ(run.status, kExitRefused) << c.filter;
        EXPECT_EQ(run.out, "") << c.filter;
        EXPECT_EQ(run.err, c.error) << c.filter;
    }
}

// A flag given a value is refused. So is a flag given twice. The usage text must list the index,
// filter and two flag options in this exact order.
TEST_F(ExportFilterTest, TheOptionsAreFlagsInTheUsage) {
    const Run run = Export({"--case-insensitive=yes"});
    EXPECT_EQ(run.status, kExitRefused);
    // rfind(text, 0) equal to 0 means stderr starts with the message, whatever follows it.
    EXPECT_EQ(run.err.rfind("Option '--case-insensitive' takes no value.\n", 0), 0u) << run.err;
    EXPECT_NE(
        ExportCommand().Usage().find("[--index NAME] [--filter TEXT] [--case-insensitive] [--no-partial-compare]"),
        std::string::npos)
        << ExportCommand().Usage();
    EXPECT_EQ(Export({"--no-partial-compare", "--no-partial-compare"}).status, kExitRefused);
}

}  // namespace
}  // namespace hadr::cli
