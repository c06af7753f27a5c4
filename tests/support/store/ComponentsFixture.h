// A fixture for tests of the component model: a memory file system holding the stores, database
// components made over them, and a small "People" table most tests share:
//   Id AUTOINC, Name STRING(20), Age INTEGER, Born DATE, Active LOGICAL, Notes MEMO
//   indexes ByName (Name), ByAgeName (Age; Name descending), ByIdDesc (Id descending)
// Components are destroyed tables first, then databases, then the file system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/common/Value.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSTable.h"
#include "store/platform/File.h"

namespace quorvane::test {

class ComponentsFixture : public ::testing::Test {
protected:
    ComponentsFixture();
    ~ComponentsFixture() override;

    // A database component with that alias over `file` (default: alias + ".abs") in the fixture's file
    // system; `create` makes the store file first.
    TABSDatabase& Database(const std::string& alias, const std::string& file = {}, const std::string& password = {},
                           bool create = true);
    void CreatePeople(const std::string& alias);
    // A table component on the alias; opened unless `open` is false.
    TABSTable& Table(const std::string& alias, const std::string& tableName = "People", const std::string& index = {},
                     bool open = true);
    // Appends and posts one person; returns the Id the store gave.
    int AddPerson(TABSTable& table, const std::string& name, std::optional<int> age = {},
                  std::optional<int32_t> born = {}, std::optional<bool> active = {}, const std::string& notes = {});
    // The Name of every visible record from First to Eof (the table's position is left at Eof).
    static std::vector<std::string> Names(TABSTable& table);

    std::unique_ptr<FileSystem> m_fileSystem;
    std::vector<std::unique_ptr<TABSDatabase>> m_databases;
    std::vector<std::unique_ptr<TABSTable>> m_tables;
};

}  // namespace quorvane::test
