// The "Library EX" tab's steps. Every tab entry closes TempDatabase (a library being made) and disables
// the export buttons "Selected", "All" and "Select && Preview" (the export enables them). Entering the
// tab switches the register filter off, refreshes the pick lists, closes LibraryData and opens the
// library catalogue LibList.
//
// The data module, the view steps and the display are not owned and must outlive this object.
#pragma once

#include "core/ShellTab.h"
#include "register/DataModule.h"
#include "views/RegisterViewSteps.h"

namespace hadr {

// The library tab's widgets (library/ui/LibraryTab.h).
class LibraryTabDisplay {
public:
    virtual ~LibraryTabDisplay() = default;
    virtual void SetExportButtonsEnabled(bool enabled) = 0;
    // The tab was entered (the catalogue is open, the library closed).
    virtual void TabEntered() {}
};

class LibraryTabSteps : public ShellTab {
public:
    LibraryTabSteps(TDataModule1& data, RegisterViewSteps& views, LibraryTabDisplay& display);

    void TabChanging() override;
    void Leave() override {}
    bool Enter() override;

private:
    TDataModule1& m_data;
    RegisterViewSteps& m_views;
    LibraryTabDisplay& m_display;
};

}  // namespace hadr
