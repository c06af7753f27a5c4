// A fixture for tests of the register's commands on a real store: the installation step's stores in a
// memory file system (seen through a fault-injecting one, disarmed until a test arms it), a data
// module whose RegisterData is open on the main store with RegisterTable and lcAdminD active, and a
// few helpers to add records and read the view.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "register/DataSetRegisterView.h"
#include "register/RegisterContext.h"
#include "store/platform/FaultInjection.h"
#include "store/platform/File.h"
#include "tests/support/core/TestDoubles.h"

namespace hadr::test {

inline constexpr const char* kRegisterPassword = "Rec-Pass";
inline constexpr const char* kRegisterFolder = "/data";

// Field name and text, assigned with SetAsString (dates as M/d/yyyy).
using FieldTexts = std::vector<std::pair<std::string, std::string>>;

class RegisterStoreFixture : public ::testing::Test {
protected:
    RegisterStoreFixture();
    ~RegisterStoreFixture() override;

    // Appends one record with these fields to RegisterTable and posts it; returns its RECNO.
    int AddRecord(const FieldTexts& fields);
    // The text of `field` for every visible record of RegisterTable from the first; the position is
    // left where it was.
    std::vector<std::string> Column(const std::string& field);
    // The text of `field` of the record with this RECNO, read through a dataset of its own.
    std::string StoredText(int recno, const std::string& field);
    // The settings row's field, as stored.
    std::string Setting(const std::string& field);
    // Puts RegisterTable on the record with this RECNO (it must be visible).
    void GoTo(int recno);

    std::unique_ptr<quorvane::FileSystem> m_memory;
    std::unique_ptr<quorvane::FaultInjectionFileSystem> m_fs;
    std::unique_ptr<TDataModule1> m_data;
};

// The same with what the commands work in: run-time values (day counter 1), a clock pinned at
// 24 February 2008 (date code 24Feb08), and the plain register view, whose counts are recorded.
class RegisterCommandsFixture : public RegisterStoreFixture {
protected:
    RegisterCommandsFixture();

    // Puts the view under this filter.
    void Filter(const std::string& text);
    // The record count of the register seen through a dataset of its own (no filter).
    int StoredCount();

    RunTimeValues m_values;
    PinnedClock m_clock;
    std::vector<int> m_countsShown;
    int m_pickListRefreshes = 0;
    DataSetRegisterView m_view;
    RegisterContext m_context;
};

}  // namespace hadr::test
