/*
 * Implements the component fixture's factories. Databases and tables are made on the heap and kept
 * in the fixture's vectors, so a returned reference stays valid for the whole test while more are
 * added. Tables reach their database by alias, so Database must run before CreatePeople or Table
 * for that alias. The destructor releases tables, then databases, and the file system member goes
 * last.
 */
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {

ComponentsFixture::ComponentsFixture() : m_fileSystem(NewMemoryFileSystem()) {}

ComponentsFixture::~ComponentsFixture() {
    // Tables are bound to databases by alias, so they are released first. m_fileSystem is
    // destroyed after this body, as a member.
    m_tables.clear();
    m_databases.clear();
}

TABSDatabase& ComponentsFixture::Database(const std::string& alias, const std::string& file,
                                          const std::string& password, bool create) {
    auto database = std::make_unique<TABSDatabase>();
    database->SetFileSystem(*m_fileSystem);
    database->SetDatabaseName(alias);
    // An empty file name places the store at the root under the alias, e.g. alias "db" gives
    // "/db.abs".
    database->SetDatabaseFileName(file.empty() ? "/" + alias + ".abs" : file);
    database->SetPassword(password);
    // With create false the component only points at the file, e.g. to attach a second database
    // component to a store an earlier call created.
    if (create) database->CreateDatabase();
    m_databases.push_back(std::move(database));
    return *m_databases.back();
}

void ComponentsFixture::CreatePeople(const std::string& alias) {
    // A local component used only to define and create the table. It is destroyed on return, and
    // later access goes through Table().
    TABSTable table;
    table.SetDatabaseName(alias);
    table.SetTableName("People");
    table.FieldDefs().Add("Id", ftAutoInc);
    table.FieldDefs().Add("Name", ftString, 20);
    table.FieldDefs().Add("Age", ftInteger);
    table.FieldDefs().Add("Born", ftDate);
    table.FieldDefs().Add("Active", ftBoolean);
    table.FieldDefs().Add("Notes", ftMemo);
    table.IndexDefs().Add("ByName", "Name");
    // Age ascending with Name descending within each age. Only the fields named in DescFields are
    // reversed.
    table.IndexDefs().Add("ByAgeName", "Age;Name").DescFields = "Name";
    // The whole index is descending, so higher Ids come first.
    table.IndexDefs().Add("ByIdDesc", "Id", ixDescending);
    table.CreateTable();
}

TABSTable& ComponentsFixture::Table(const std::string& alias, const std::string& tableName, const std::string& index,
                                    bool open) {
    auto table = std::make_unique<TABSTable>();
    table->SetDatabaseName(alias);
    table->SetTableName(tableName);
    table->SetIndexName(index);
    if (open) table->Open();
    m_tables.push_back(std::move(table));
    return *m_tables.back();
}

int ComponentsFixture::AddPerson(TABSTable& table, const std::string& name, std::optional<int> age,
                                 std::optional<int32_t> born, std::optional<bool> active, const std::string& notes) {
    table.Append();
    table.FieldByName("Name").SetAsString(name);
    // Fields whose optional is empty are left unassigned on the new record.
    if (age) table.FieldByName("Age").SetAsInteger(*age);
    if (born) table.FieldByName("Born").SetAsDate(*born);
    if (active) table.FieldByName("Active").SetAsBoolean(*active);
    if (!notes.empty()) table.FieldByName("Notes").SetAsString(notes);
    table.Post();
    // Id is an autoinc field, read after Post to get the value the store gave.
    return table.FieldByName("Id").AsInteger();
}

std::vector<std::string> ComponentsFixture::Names(TABSTable& table) {
    std::vector<std::string> names;
    // Walks in the table's current index order and filter from First, and leaves the table at Eof.
    for (table.First(); !table.Eof(); table.Next()) names.push_back(table.FieldByName("Name").AsString());
    return names;
}

}  // namespace quorvane::test
