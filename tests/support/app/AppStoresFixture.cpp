/*
 * Gives tests real stores in a temporary program folder, with the fixed platform's current
 * directory pointing there. Settings are read and edited through a short-lived SettingsRow that
 * opens its own connection under a separate alias and closes it on destruction. NewShell replaces
 * any earlier shell before building a data module, shell and recording doubles in that order, and
 * the destructor tears them down.
 */
#include "tests/support/app/AppStoresFixture.h"

#include "register/Installation.h"
#include "register/StoreSchema.h"
#include "store/components/TABSDatabase.h"
#include "store/file/Store.h"

namespace hadr::test {

namespace {

// A connection of its own, under an alias nothing else uses, over one settings row.
struct SettingsRow {
    // The database is declared before the table, so it is constructed first, and the constructor
    // gives both the same alias so the table opens through this connection.
    quorvane::TABSDatabase database;
    quorvane::TABSTable table;
    SettingsRow(const std::string& storePath, const std::string& password) {
        database.SetDatabaseName("AppFixtureSettings");
        database.SetDatabaseFileName(storePath);
        database.SetPassword(password);
        table.SetDatabaseName("AppFixtureSettings");
        table.SetTableName(kAdminTable);
        table.Open();
    }
    ~SettingsRow() {
        // The table is closed before the connection it was opened through.
        table.Close();
        database.Close();
    }
};

}  // namespace

AppStoresFixture::AppStoresFixture() {
    m_platform.currentDirectory = m_programFolder.Path();
}

AppStoresFixture::~AppStoresFixture() {
    DropShell();
}

void AppStoresFixture::Install(const std::string& dir, const std::string& password, int samples, int32_t installDay) {
    InstallStores(dir, password, samples, installDay);
}

void AppStoresFixture::EditSettings(const std::string& storePath, const std::string& password,
                                    const std::function<void(quorvane::TABSTable&)>& change) {
    SettingsRow row(storePath, password);
    row.table.Edit();
    change(row.table);
    row.table.Post();
}

std::string AppStoresFixture::ReadSetting(const std::string& storePath, const std::string& password,
                                          const std::string& field) {
    SettingsRow row(storePath, password);
    return row.table.FieldByName(field).AsString();
}

void AppStoresFixture::AdmitMachine(const std::string& storePath, const std::string& password) {
    // The machine list is the platform's machineId followed by "1|", stored in Misc2 of the
    // settings row.
    std::string list = m_platform.machineId + "1|";
    EditSettings(storePath, password, [&](quorvane::TABSTable& row) { row.FieldByName("Misc2").SetAsString(list); });
}

ApplicationShell& AppStoresFixture::NewShell() {
    // The old shell, doubles and data module go before new ones are made, so only one set exists
    // at a time.
    DropShell();
    m_data = std::make_unique<TDataModule1>();
    m_shell = std::make_unique<ApplicationShell>(*m_data, m_ui, m_clock, m_platform);
    m_parts = std::make_unique<ShellDoubles>(*m_shell);
    return *m_shell;
}

void AppStoresFixture::DropShell() {
    // The shell is reset first and the data module last, the reverse of the order NewShell builds
    // them in.
    m_shell.reset();
    m_parts.reset();
    m_data.reset();
}

}  // namespace hadr::test
