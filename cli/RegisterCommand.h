// The base of the verbs that work on the register of a data folder that `init` made (record entry,
// stamps, text tools): DIR is the first positional argument, and --password as for the store verbs.
//
// OpenRegister opens DIR/LedgroD.abs through a data module (RegisterData with RegisterTable and
// lcAdminD), rolls the sequence day as start-up does (a later day than AddRecDate starts the count at 1)
// and gives the register's commands their context: the day counter, today's date code, a clock on the
// command's today and the register view as the window filters it (views/FilteredRegisterView.h; the
// whole register unless --filter or --step puts a filter on it). The dictionary store DIR/ExDict.abs
// opens with the same password when a verb asks for it. A missing store is refused before the password
// is asked for.
//
// Helpers for the verbs: RECNO arguments, --set FIELD=VALUE assignments checked before anything is
// written, the record a RECNO names, and records written as CSV like `export`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/Command.h"
#include "cli/StoreCommand.h"
#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "register/RegisterContext.h"
#include "views/FilteredRegisterView.h"

namespace hadr::cli {

// The command's today as the core's clock.
class DayClock : public Clock {
public:
    explicit DayClock(int32_t day) : m_day(day) {}
    LocalDateTime Now() const override { return {m_day, 0}; }

private:
    int32_t m_day;
};

struct OpenedRegister {
    explicit OpenedRegister(int32_t today);
    ~OpenedRegister();

    TDataModule1 data;
    RunTimeValues values;
    DayClock clock;
    FilteredRegisterView view;
    RegisterContext context;
};

// One --set assignment: the field's name as the store has it and the value its text gives.
struct FieldAssignment {
    std::string field;
    quorvane::Value value;
};

class RegisterCommand : public Command {
protected:
    RegisterCommand(std::string name, std::string description, std::vector<std::string> positionals,
                    std::vector<OptionRule> options);

    std::unique_ptr<OpenedRegister> OpenRegister(const ParsedArgs& args, CommandIo& io) const;
    // Opens the dictionary store (ExDict.abs) of the folder; a missing file is refused.
    static void OpenDictionary(OpenedRegister& opened);
    // Puts the view under the filter of --filter, when given, then runs the --step filter steps in order
    // (the filter language's errors pass; messages such as "Date Range Invalid" go to standard error).
    static void ApplyFilterOption(const ParsedArgs& args, OpenedRegister& opened, CommandIo& io);
    // The --set assignments, each checked against the register's fields: an unknown field or a value
    // its field cannot take is refused ("Field 'X' not found", the field's text error).
    static std::vector<FieldAssignment> Assignments(const ParsedArgs& args, OpenedRegister& opened);
    // Puts the record into editing and assigns the values.
    static void Assign(quorvane::TABSTable& view, const std::vector<FieldAssignment>& assignments);
    // Makes the record with this RECNO current: "Record RECNO N not found" when there is none.
    static void GoToRecord(OpenedRegister& opened, int32_t recno);

public:
    // These fields of the current record as one CSV record (UTF-8), and their names as another.
    static std::string CsvHeader(const std::vector<std::string>& fields);
    static std::string CsvFields(quorvane::TABSTable& view, const std::vector<std::string>& fields);
};

// Runs `change` as one transaction of the register's store: committed when it returns, rolled back
// when it throws, so that a refusal part way changes nothing.
void InOneTransaction(OpenedRegister& opened, const std::function<void()>& change);
// A positional RECNO: a whole number, else a usage error.
int32_t RecnoArgument(const std::string& text);
// The fields a new record is reported by.
const std::vector<std::string>& NewRecordFields();

}  // namespace hadr::cli
