// Access control: the prompt lines the program raises, the known-machines list and its machine check,
// the challenge window's texts, and the password request of TempDatabase.
//
// The known-machines list (Misc2, at most 60 characters) is a run of entries "machine id" + decimal
// number, each closed by "|", as 1A2B-3C4D1|5E6F-7A8B1|. The first entry is never removed.
//
// Passwords and answers compare as whole, case-sensitive texts. Nothing here logs or shows a secret.
#pragma once

#include <string>

#include "app/RunTimeValues.h"
#include "app/UserInterface.h"

namespace quorvane {
class TABSDatabase;
class TABSTable;
}  // namespace quorvane

namespace hadr {

// The prompt lines, each followed by a folder or path.
namespace PromptLine {
inline constexpr const char* kProgramAccess = " Program access PASSWORD: ";            // + program folder
inline constexpr const char* kDataAccess = " Data access PASSWORD for: ";              // + data store path
inline constexpr const char* kAdministrative = "Program Aministrative Password: ";     // + program folder
inline constexpr const char* kChangeDataStore = "Change data store:  password for: ";  // + new data path
inline constexpr const char* kExternalData = " External Data access PASSWORD: ";       // + program folder
inline constexpr const char* kLibraryData = " LIBRARY Data Access PASSWORD: ";         // + library path
inline constexpr const char* kDictionary = " Program Access PASSWORD: ";               // + dictionary path
}  // namespace PromptLine

// The challenge window (TNewComputer).
namespace ChallengeText {
inline constexpr const char* kCaption = "Unfamiliar System";
inline constexpr const char* kHeading = "NEW SYSTEM:  Unfamiliar Computer";
inline constexpr const char* kSubheading = "never done that, never been here";
inline constexpr const char* kExplanation =
    "You are attempting to use KADR on an unfamiliar computer system.  Please answer the check pass question "
    "below to continue.";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kAbort = "Abort/Exit";
}  // namespace ChallengeText

inline constexpr std::size_t kMachineListLimit = 59;  // longest list an entry may make without trimming
inline constexpr std::size_t kMachineListSize = 60;   // the Misc2 field

// The number the next entry gets: the "|" among all characters but the last, or 1 when there are none.
int NextMachineNumber(const std::string& list);
// The list with the machine added: trimmed first when list + entry would pass 59 characters (the
// second entry goes; with no second "|" the list is cut after its first entry), then entry + "|".
std::string AddMachineToList(const std::string& list, const std::string& machineId);

// The password prompt: sets the prompt line, asks, and on "Ok" stores the answer as the last entered
// password. Nothing for "Abort/Exit".
std::optional<std::string> RunPasswordPrompt(UserInterface& ui, RunTimeValues& values, const std::string& promptLine,
                                             const std::string& machinesList);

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
