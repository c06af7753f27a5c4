/*
 * Carries out the library tab's shell steps by calling the data module, the view steps and the
 * display in a fixed order.
 */
#include "library/LibraryTabSteps.h"

namespace hadr {

LibraryTabSteps::LibraryTabSteps(TDataModule1& data, RegisterViewSteps& views, LibraryTabDisplay& display)
    : m_data(data), m_views(views), m_display(display) {}

void LibraryTabSteps::TabChanging() {
    m_data.TempDatabase.Close();
    m_display.SetExportButtonsEnabled(false);
}

// Enter returns true unconditionally, so entering this tab is never refused.
bool LibraryTabSteps::Enter() {
    m_data.RegisterTable.SetFiltered(false);
    m_views.RefreshPickLists();
    m_data.LibraryData.Close();
    m_data.LibList.Open();
    m_display.TabEntered();
    return true;
}

}  // namespace hadr
