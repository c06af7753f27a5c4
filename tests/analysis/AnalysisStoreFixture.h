// A fixture for the analysis commands on real stores: the installation step's stores in a memory file
// system (the data folder "/data"), a data module whose RegisterData (RegisterTable) and ExternalDict
// (PatKey, PatScanDB, WordTAB, WORDTABTemp) are open, run-time values, a clock pinned at 24 February
// 2008, the filtered register view, a scripted user interface, and helpers to add records, keys and
// words and to read tables and files back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "store/platform/File.h"
#include "tests/support/core/ScriptedUserInterface.h"
#include "tests/support/core/TestDoubles.h"
#include "views/FilteredRegisterView.h"

namespace hadr::test {

inline constexpr const char* kAnalysisFolder = "/data";

// Field name and text, assigned with SetAsString (dates as M/d/yyyy).
using FieldTexts = std::vector<std::pair<std::string, std::string>>;
using Rows = std::vector<std::vector<std::string>>;

class AnalysisStoreFixture : public ::testing::Test {
protected:
    AnalysisStoreFixture();
    ~AnalysisStoreFixture() override;

    // Appends one register record (through a dataset of its own) and returns its RECNO.
    int AddRecord(const FieldTexts& fields);
    // Appends a row to a dictionary table (through a dataset of its own).
    void AddRow(const std::string& table, const FieldTexts& fields);
    // Appends a pattern key row.
    void AddKey(const std::string& name, const std::string& key, bool selected = false);
    // These fields of every row of the dataset as it is filtered and ordered, from the first; the
    // position is left where it was.
    Rows Read(quorvane::TDataSet& dataSet, const std::vector<std::string>& fields);
    // These fields of every row of a dictionary table in physical order (a dataset of its own).
    Rows ReadTable(const std::string& table, const std::vector<std::string>& fields);
    // A file of the memory file system; "<missing>" when there is none.
    std::string FileText(const std::string& path);

    std::unique_ptr<quorvane::FileSystem> m_fs;
    std::unique_ptr<TDataModule1> m_data;
    RunTimeValues m_values;
    PinnedClock m_clock;
    ScriptedUserInterface m_ui;
    std::unique_ptr<FilteredRegisterView> m_view;
};

}  // namespace hadr::test
