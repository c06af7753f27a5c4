// The values the running program holds in memory from start-up to exit and that many parts of the
// core read: paths, passwords, names, the day counter, the date code and the desktop state. Owned by
// the application shell (Startup.h); windows read them, the core writes them.
//
// Passwords are kept here in the clear for the length of the run only; nothing writes them to the log
// or shows them.
#pragma once

#include <string>

#include "core/SettingCodes.h"
#include "core/StorePasswords.h"

namespace hadr {

struct RunTimeValues {
    // Paths ("/" separates folders here).
    std::string programFolder;        // current directory at start-up
    std::string configurationPath;    // programFolder + "/LedgroD.abs"
    std::string dataStorePath;        // EDBLocation, as read or repaired
    std::string dataFolder;           // dataStorePath up to its file name, no trailing separator
    std::string libraryFolder;        // the data folder as at start-up
    std::string dictionaryPath;       // dataFolder + "/ExDict.abs"
    std::string libraryTemplatePath;  // dataFolder + "/LedgroDLIBRARY.abs"
    std::string logPath;              // dataFolder + "/HKActHistory.HKL"

    // The machine.
    std::string computerName;
    std::string userName;
    std::string machineId;
    char driveLetter = '\0';

    // Passwords and the control answer (from the settings row).
    std::string programPassword;  // adPassword
    std::string dataPassword;     // PW1, or adPassword when PW1 is empty
    std::string controlAnswer;    // EDBPassword
    std::string lastEnteredPassword;
    std::string savedPassword;  // the last entered password as it was when the Admin tab's "Save" was pressed
    std::string libraryPassword;
    std::string currentLibraryPath;  // the library the user last chose (catalogue or file browser); empty at start
    std::string promptLine;
    std::string userIdCode;  // DayChkSq of the settings row
    int daysReset = 0;
    std::string restoreSet;         // RestoreSet as read
    std::string showFields;         // SHOWFIELDS of the configuration store as read
    std::string knownMachines;      // Misc2 of the configuration store as last read
    StorePasswords storePasswords;  // the password each store file carries now

    // Desktop state.
    bool adminUnlocked = false;
    bool saveDesktop = false;
    int gridLinesCount = 1;
    int currentFilterCategory = kNoFilterCategory;
    int currentOrderCode = kStartOrderCode;

    // The sequence day and dates.
    int dayCounter = 0;
    std::string todayDateCode;  // as 24Feb08
    std::string monthName;      // left by ParseDateText
    std::string compactDate;    // MMDDYYYY, left by ParseDateText
};

}  // namespace hadr
