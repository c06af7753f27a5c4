// What the analysis windows work on: the data module (RegisterTable, PatKey, PatScanDB, WordTAB,
// WORDTABTemp), the register view as the user filters it (the pattern index window's jump), the run-time
// values (the data folder, admin unlocked), the user interface, the file system the text files are
// written to, and the reports the windows start (none wired: their buttons are disabled). Nothing is
// owned; all must outlive the windows.
#pragma once

#include "analysis/AnalysisReports.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "store/platform/File.h"
#include "views/FilteredRegisterView.h"

namespace hadr {

struct AnalysisContext {
    TDataModule1& data;
    FilteredRegisterView& view;
    RunTimeValues& values;
    UserInterface& ui;
    quorvane::FileSystem& fs;
    AnalysisReports* reports = nullptr;
};

}  // namespace hadr
