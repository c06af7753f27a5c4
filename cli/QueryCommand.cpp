/*
 * Implements the query verb. Each --param is parsed into a name and a typed engine value and kept
 * in a map keyed by the upper-cased name. The statement is compiled against the opened store with
 * a lookup that answers parameter names from that map. The result's column names and then its
 * records are built as CSV text in memory and written in one go.
 */
#include "cli/QueryCommand.h"

#include <cctype>
#include <charconv>
#include <map>

#include "cli/Csv.h"
#include "cli/FieldText.h"
#include "store/platform/Windows1252.h"
#include "store/sql/SelectQuery.h"

namespace hadr::cli {

namespace {

// Parameter names match without regard to case.
std::string NameKey(std::string name) {
    // The cast to unsigned char keeps toupper defined for Windows-1252 bytes above 127, which are
    // negative in a signed char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

QueryCommand::QueryCommand()
    : StoreCommand(
          "query", "Runs a SELECT statement and writes its result as CSV to standard output.", {"STORE", "SQL"},
          {{"param", "NAME=VALUE", "a parameter's value (empty: null; a whole number: an integer; else text)", true}},
          true) {}

// The text is split at its first '=', so the value may itself hold '=': "A=b=c" gives the name A
// and the text "b=c". An empty name is refused.
std::pair<std::string, quorvane::Value> ParseQueryParam(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) throw UsageError("A parameter is written NAME=VALUE.");
    const std::string name = EngineName(text.substr(0, equals));
    const std::string value = EngineName(text.substr(equals + 1));
    // An empty value becomes a default-constructed Value, which is the null.
    if (value.empty()) return {name, quorvane::Value()};
    // A whole number without leading zeros is an integer; "007" stays text, as a stamp or code would be.
    const bool negative = value[0] == '-';
    const std::string digits = value.substr(negative ? 1 : 0);
    int64_t number = 0;
    // from_chars reads the whole value, including a leading '-', while digits is the part after
    // the sign and is used for the leading-zero test. "42" gives 42, "-7" gives -7 and "0" gives
    // 0. "007", "12a", "+5", "-" and a number out of int64 range all stay text.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error == std::errc() && end == value.data() + value.size() && !digits.empty() &&
        (digits[0] != '0' || digits.size() == 1)) {
        return {name, quorvane::Value::Integer(number)};
    }
    return {name, quorvane::Value::String(value)};
}

int QueryCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    std::map<std::string, quorvane::Value> params;
    for (const std::string& text : args.Values("param")) {
        auto [name, value] = ParseQueryParam(text);
        // A later --param with the same name, in any letter case, replaces the earlier one.
        params[NameKey(name)] = value;
    }
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    const quorvane::SelectResult result = quorvane::OpenSelect(
        *store, EngineName(args.positionals[1]),
        [&params](const std::string& name) -> std::optional<quorvane::Value> {
            // Names the user did not give return nullopt rather than a null value.
            auto it = params.find(NameKey(name));
            if (it == params.end()) return std::nullopt;
            return it->second;
        },
        false);

    const quorvane::TableSchema& schema = result.table->Schema();
    std::vector<std::string> cells;
    for (const quorvane::FieldDef& field : schema.fields) {
        // Every column goes through RequireTextForm before any record is read.
        RequireTextForm(field);
        cells.push_back(quorvane::Windows1252ToUtf8(field.name));
    }
    // The whole result first: a row that fails to read must not leave half a table on the terminal.
    std::string text = CsvRecord(cells);
    quorvane::ForEachResultRecord(result, [&](const quorvane::Record& record) {
        // cells already holds one slot per column from the header row, so it is reused for each
        // record.
        for (size_t i = 0; i < schema.fields.size(); ++i) cells[i] = ValueToText(schema.fields[i], record[i]);
        text += CsvRecord(cells);
    });
    // The text is written only after every record has been read, then flushed.
    io.out << text;
    io.out.flush();
    return kExitOk;
}

}  // namespace hadr::cli
