// A fixture for the library exchange on real files (folders, links and renames are part of what is
// tested): an installation made by the installation step in a temporary folder, a data module with the
// register, the catalogue and the dictionary open as after start-up, LibraryData pointed at the template
// library, run-time values, a clock pinned at 24 February 2008 and a scripted user interface. A second
// installation ("other") can be made beside it for imports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/RunTimeValues.h"
#include "library/LibraryContext.h"
#include "register/DataModule.h"
#include "store/components/TABSTable.h"
#include "tests/support/core/ScriptedUserInterface.h"
#include "tests/support/core/TestDoubles.h"
#include "tests/support/store/TempDir.h"

namespace hadr::test {

inline constexpr const char* kLibraryPassword = "Lib-Pass";

using FieldTexts = std::vector<std::pair<std::string, std::string>>;

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture();
    ~LibraryFixture() override;

    // Makes a folder under the temporary folder and installs the stores there; its path.
    std::string Install(const std::string& name, const std::string& password = kLibraryPassword);
    // Appends a record to the register through a dataset of its own; its RECNO.
    int AddRecord(const FieldTexts& fields);
    // Appends records to a store's Ledgra table through a connection of its own.
    void AddStoreRecords(const std::string& path, const std::string& password, const std::vector<FieldTexts>& records);
    // Every record of a store's Ledgra (physical order), as field name -> text for the given fields.
    std::vector<std::vector<std::string>> StoreRecords(const std::string& path, const std::string& password,
                                                       const std::vector<std::string>& fields);
    int StoreCount(const std::string& path, const std::string& password);
    // RECNO of every visible record of RegisterTable, in the view's order.
    std::vector<int> ViewRecnos();
    // The bookmarks of the register records with these RECNOs, in the order given.
    std::vector<quorvane::RecordRef> RegisterRefs(const std::vector<int>& recnos);
    std::vector<quorvane::RecordRef> LibraryRefs(const std::vector<int>& recnos);
    // The lines of the activity log.
    std::vector<std::string> LogLines();
    // Chooses the library through the browser route with the password scripted.
    void Choose(const std::string& path, const std::string& password = kLibraryPassword);

    quorvane::test::TempDir m_temp;
    std::string m_dir;
    std::unique_ptr<TDataModule1> m_data;
    RunTimeValues m_values;
    PinnedClock m_clock;
    ScriptedUserInterface m_ui;
    LibraryState m_state;
    LibraryContext m_context;
};

}  // namespace hadr::test
