// What the library exchange's commands work on: the data module (RegisterTable and RegisterData, the
// catalogue LibList, LibraryData with LibraryTable, ExternalDict and ExternalTEMP for a dictionary
// merge), the run-time values (paths, the library password, the current library path), the clock, the
// user interface, and the state the "Library EX" tab and the import window keep between commands.
//
// The current library path lives in the run-time values (currentLibraryPath) so that every window,
// the Admin tab's included, reads the library last chosen from one plain place.
#pragma once

#include <string>

#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "register/RegisterView.h"

namespace hadr {

// The register's filter and order as "Select && Preview" found them, put back by "All".
struct ExportPreviewState {
    bool active = false;  // from the first preview until "All" or "Show All"
    RememberedFilter savedFilter;
    std::string savedIndexName;  // SavedIndexName
};

struct LibraryState {
    std::string pathBox;                           // LoadDB2 on the tab, LoadDB in the import window
    std::string label = "Your Current Library: ";  // YourCurrentLibraryLabel
    ExportPreviewState preview;
    std::string exportExpression;  // ExportControlLabel
};

struct LibraryContext {
    TDataModule1& data;
    RunTimeValues& values;
    const Clock& clock;
    UserInterface& ui;
    LibraryState& state;
};

}  // namespace hadr
