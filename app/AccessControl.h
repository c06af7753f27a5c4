// Access control: the known-machines list and its machine check (the challenge window's texts are in
// core/ChallengeText.h), and the password request of TempDatabase. The password prompt and its prompt
// lines are shared by every room (core/PasswordPrompt.h).
//
// The known-machines list (Misc2, at most 60 characters) is a run of entries "machine id" + decimal
// number, each closed by "|", as 1A2B-3C4D1|5E6F-7A8B1|. The first entry is never removed.
//
// Passwords and answers compare as whole, case-sensitive texts. Nothing here logs or shows a secret.
#pragma once

#include <string>

#include "core/ChallengeText.h"
#include "core/PasswordPrompt.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"

namespace quorvane {
class TABSDatabase;
class TABSTable;
}  // namespace quorvane

namespace hadr {

inline constexpr std::size_t kMachineListLimit = 59;  // longest list an entry may make without trimming
inline constexpr std::size_t kMachineListSize = 60;   // the Misc2 field

// The number the next entry gets: the "|" among all characters but the last, or 1 when there are none.
int NextMachineNumber(const std::string& list);
// The list with the machine added: trimmed first when list + entry would pass 59 characters (the
// second entry goes; with no second "|" the list is cut after its first entry), then entry + "|".
std::string AddMachineToList(const std::string& list, const std::string& machineId);

enum class MachineCheckResult { kKnown, kAdmitted, kRefused };

// The machine check on the settings row `adminRow` (active, current row): passes when Misc2 holds
// the machine id anywhere; otherwise asks the challenge with sQuestion and, when the answer equals
// EDBPassword, adds the machine to Misc2 and posts. kRefused means the application must end. Engine
// errors pass through.
MachineCheckResult RunMachineCheck(UserInterface& ui, quorvane::TABSTable& adminRow, const std::string& machineId);

// Installs the password request of TempDatabase: it prompts with the external-data line, gives
// TempDatabase the entered text as password and makes it the library password, restores the last
// entered password and leaves "try again" false. `ui` and `values` must outlive the database's use.
void InstallTempDatabasePasswordRequest(quorvane::TABSDatabase& tempDatabase, UserInterface& ui, RunTimeValues& values);

}  // namespace hadr
