#include "app/AccessControl.h"

#include <algorithm>

#include "store/components/TABSDatabase.h"
#include "store/components/TABSTable.h"

namespace hadr {

int NextMachineNumber(const std::string& list) {
    // The list's closing "|" is not counted, so a list of one entry gives the next machine 1 as well.
    if (list.empty()) return 1;
    int bars = static_cast<int>(std::count(list.begin(), list.end() - 1, '|'));
    return bars == 0 ? 1 : bars;
}

std::string AddMachineToList(const std::string& list, const std::string& machineId) {
    std::string entry = machineId + std::to_string(NextMachineNumber(list));
    std::string kept = list;
    if (kept.size() + entry.size() > kMachineListLimit) {
        size_t first = kept.find('|');
        size_t second = first == std::string::npos ? std::string::npos : kept.find('|', first + 1);
        if (second == std::string::npos) {
            // One entry: keep it and drop whatever follows it. Text without any closed entry goes.
            kept = first == std::string::npos ? std::string() : kept.substr(0, first + 1);
        } else {
            // Drop the second entry; the first one is never removed.
            kept = kept.substr(0, first + 1) + kept.substr(second + 1, kMachineListSize);
        }
    }
    return kept + entry + "|";
}

MachineCheckResult RunMachineCheck(UserInterface& ui, quorvane::TABSTable& adminRow, const std::string& machineId) {
    std::string list = adminRow.FieldByName("Misc2").AsString();
    if (list.find(machineId) != std::string::npos) return MachineCheckResult::kKnown;
    std::string answer = ui.AskChallenge(adminRow.FieldByName("sQuestion").AsString());
    // An empty control answer admits an empty answer, "Abort/Exit" included.
    if (answer != adminRow.FieldByName("EDBPassword").AsString()) return MachineCheckResult::kRefused;
    adminRow.Edit();
    adminRow.FieldByName("Misc2").SetAsString(AddMachineToList(list, machineId));
    adminRow.Post();
    return MachineCheckResult::kAdmitted;
}

void InstallTempDatabasePasswordRequest(quorvane::TABSDatabase& tempDatabase, UserInterface& ui,
                                        RunTimeValues& values) {
    tempDatabase.OnPassword = [&ui, &values](quorvane::TABSDatabase& sender, bool& tryAgain) {
        std::string remembered = values.lastEnteredPassword;
        std::optional<std::string> answer =
            RunPasswordPrompt(ui, values, PromptLine::kExternalData + values.programFolder, {});
        if (answer) {
            sender.SetPassword(*answer);
            values.libraryPassword = *answer;
        }
        values.lastEnteredPassword = remembered;
        // The opening that asked fails; the next one uses the password just given.
        tryAgain = false;
    };
}

}  // namespace hadr
