/*
 * Fills RunTimeValues from an installation's configuration store. It opens that store with the
 * given password and reads its settings row. It then derives the data folder's store paths and
 * their passwords, or falls back to the configuration store when the data store named there is not
 * a file.
 */
#include "admin/InstallationValues.h"

#include <filesystem>
#include <system_error>

#include "core/ActivityLog.h"
#include "core/StoreFiles.h"
#include "store/components/TABSTable.h"

namespace hadr {

namespace {

bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

void ReadInstallation(TDataModule1& data, RunTimeValues& values, const std::string& programFolder,
                      const std::string& password) {
    RunTimeValues& v = values;
    v.programFolder = programFolder;
    v.configurationPath = JoinPath(programFolder, kDataStoreFileName);
    // Closed first so that the new file name and password take effect at the Open below.
    data.RegisterData.Close();
    data.RegisterData.SetDatabaseFileName(v.configurationPath);
    data.RegisterData.SetPassword(password);
    data.RegisterData.Open();
    v.storePasswords.Remember(v.configurationPath, password);
    data.lcAdminD.Open();
    quorvane::TABSTable& row = data.lcAdminD;

    v.lastEnteredPassword = password;
    v.savedPassword = password;
    v.programPassword = row.FieldByName("adPassword").AsString();
    v.controlAnswer = row.FieldByName("EDBPassword").AsString();
    v.userIdCode = row.FieldByName("DayChkSq").AsString();
    v.knownMachines = row.FieldByName("Misc2").AsString();
    const std::string dataPassword = row.FieldByName("PW1").AsString();
    // An empty PW1 means no data access password is set, so the data stores are taken to carry the
    // given password.
    v.dataPassword = dataPassword.empty() ? password : dataPassword;

    v.dataStorePath = row.FieldByName("EDBLocation").AsString();
    v.dataFolder = DataFolderOf(v.dataStorePath);
    // A missing file or a path with no folder leaves only the configuration store. The derived
    // paths are cleared, and the function returns before any data store password is remembered.
    if (!IsFile(v.dataStorePath) || v.dataFolder.empty()) {
        v.dataStorePath = v.configurationPath;
        v.dataFolder.clear();
        v.dictionaryPath.clear();
        v.libraryTemplatePath.clear();
        v.logPath.clear();
        return;
    }
    v.libraryFolder = v.dataFolder;
    v.dictionaryPath = JoinPath(v.dataFolder, kDictionaryFileName);
    v.libraryTemplatePath = JoinPath(v.dataFolder, kLibraryTemplateFileName);
    v.logPath = JoinPath(v.dataFolder, kActivityLogFileName);
    for (const std::string& store : {v.dataStorePath, v.dictionaryPath, v.libraryTemplatePath}) {
        // A path already remembered keeps its password, such as the configuration store named as
        // the data store.
        if (!v.storePasswords.Find(store)) v.storePasswords.Remember(store, v.dataPassword);
    }
    data.ExternalDict.SetDatabaseFileName(v.dictionaryPath);
    data.LibraryData.SetDatabaseFileName(v.libraryTemplatePath);
    for (quorvane::TABSDatabase* database : {&data.ExternalDict, &data.LibraryData}) {
        database->SetPassword(v.dataPassword);
    }
}

}  // namespace hadr
