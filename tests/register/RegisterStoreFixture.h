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

#include "register/DataModule.h"
#include "store/platform/FaultInjection.h"
#include "store/platform/File.h"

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

}  // namespace hadr::test
