/*
 * Chooses, opens, creates and re-keys the library store held by LibraryData. Both ways of choosing
 * run AcceptLibraryPath, then OpenLibraryStore, which prompts for the password, then ShowChosen;
 * choosing through the browser also adds a catalogue row. CreateLibrary and ChangeLibraryPassword
 * need LibraryTable active, and both reopen LibraryData through OpenLibraryTable at the end. Each
 * of these ways of opening a library records its password in storePasswords, which
 * ChangeLibraryPassword's header relies on to start from the password the library carries.
 */
#include "library/LibraryChoice.h"

#include <optional>

#include "core/PasswordPrompt.h"
#include "library/LibraryCatalogue.h"
#include "library/LibraryPaths.h"
#include "library/LibraryTexts.h"
#include "register/StoreSchema.h"
#include "store/file/Store.h"

namespace hadr {

namespace {

void ShowChosen(LibraryContext& context, const std::string& path) {
    context.values.currentLibraryPath = path;
    context.state.label = LibraryText::kChosenLabelPrefix + path;
}

// Whether the library may be chosen; shows why not.
bool AcceptLibraryPath(LibraryContext& context, const std::string& path) {
    if (IsLibraryPath(path) && !IsOwnStore(context.values, context.data.LibraryData.GetFileSystem(), path)) return true;
    context.ui.ShowMessage(LibraryText::kNoLibrarySelected);
    return false;
}

// Asks for a password without touching the last entered one.
std::optional<std::string> AskQuietly(LibraryContext& context, const std::string& line) {
    // RunPasswordPrompt is given the run-time values, and the caller saves and writes back
    // lastEnteredPassword around it. The answers for a new password therefore leave that value as
    // it was.
    const std::string remembered = context.values.lastEnteredPassword;
    std::optional<std::string> answer =
        RunPasswordPrompt(context.ui, context.values, line, context.values.knownMachines);
    context.values.lastEnteredPassword = remembered;
    return answer;
}

// The table is opened only when it is inactive, so calling this again does not reopen it.
void OpenLibraryTable(TDataModule1& data) {
    data.LibraryData.Open();
    if (!data.LibraryTable.Active()) data.LibraryTable.Open();
}

}  // namespace

// Unset (empty) own paths are skipped and never match. Each remaining path is compared first with
// SameFile, then by canonical path. A CanonicalPath error, for example for a missing file, is
// swallowed, and that store simply does not match.
bool IsOwnStore(const RunTimeValues& values, quorvane::FileSystem& fs, const std::string& path) {
    for (const std::string* own : {&values.dataStorePath, &values.configurationPath, &values.dictionaryPath}) {
        if (own->empty()) continue;
        if (SameFile(path, *own)) return true;
        // A store that lives in memory has no inode; its canonical name is its identity.
        try {
            if (fs.CanonicalPath(path) == fs.CanonicalPath(*own)) return true;
        } catch (...) {
        }
    }
    return false;
}

// LibraryData is closed first so that its file name can be changed.
void OpenLibraryStore(LibraryContext& context, const std::string& path) {
    TDataModule1& data = context.data;
    data.LibraryData.Close();
    data.LibraryData.SetDatabaseFileName(path);
    const std::string remembered = context.values.lastEnteredPassword;
    const std::optional<std::string> answer =
        RunPasswordPrompt(context.ui, context.values, PromptLine::kLibraryData + path, context.values.knownMachines);
    // A cancelled prompt (no answer) gives the library the last entered password, saved before the
    // prompt. The prompt may change lastEnteredPassword, so it is written back afterwards.
    context.values.libraryPassword = answer ? *answer : remembered;
    context.values.lastEnteredPassword = remembered;
    data.LibraryData.SetPassword(context.values.libraryPassword);
    OpenLibraryTable(data);
    // Change Password takes the library from the password it carries.
    context.values.storePasswords.Remember(path, context.values.libraryPassword);
}

// Existence is checked before the library test, so a missing file gets the off-line message and
// not the no-library one.
bool ChooseLibraryFromCatalogue(LibraryContext& context, const std::string& service) {
    if (!context.data.LibraryData.GetFileSystem().Exists(service)) {
        context.ui.ShowMessage(service + LibraryText::kOffLineSuffix);
        return false;
    }
    if (!AcceptLibraryPath(context, service)) return false;
    context.state.pathBox = service;
    context.values.currentLibraryPath = service;
    OpenLibraryStore(context, service);
    ShowChosen(context, service);
    return true;
}

bool ChooseLibraryFromBrowser(LibraryContext& context, const std::string& path) {
    if (!AcceptLibraryPath(context, path)) return false;
    context.state.pathBox = path;
    OpenLibraryStore(context, path);
    if (!context.data.LibList.Active()) context.data.LibList.Open();
    // The result is ignored: a path already in the catalogue is still chosen, just without a
    // second row.
    AddCatalogueRow(context.data.LibList, path, context.clock.Today());
    ShowChosen(context, path);
    return true;
}

bool CanCreateLibrary(LibraryContext& context) {
    if (context.data.LibraryTable.Active()) return true;
    context.ui.ShowMessage(LibraryText::kOpenLibraryFirst);
    return false;
}

bool CreateLibrary(LibraryContext& context, const std::string& name) {
    TDataModule1& data = context.data;
    if (!CanCreateLibrary(context)) return false;
    if (!data.LibList.Active()) data.LibList.Open();
    // The name is checked against the library folder and the paths already in the catalogue; a
    // refusal shows its text and nothing is created.
    const NewLibraryPath target = CheckNewLibraryName(context.values.libraryFolder, name, CataloguePaths(data.LibList));
    if (!target.Accepted()) {
        context.ui.ShowMessage(target.refusal);
        return false;
    }

    // The new store takes the open library's settings and layout, and the password that opened it.
    quorvane::Store& source = data.LibraryData.GetStore();
    quorvane::StoreCreateOptions create;
    create.password.password = source.Password();
    create.password.cipherCode = source.CipherCode();
    create.pageSize = source.PageSize();
    create.extentPageCount = static_cast<uint16_t>(source.ExtentPageCount());
    create.maxConnections = source.MaxConnections();
    quorvane::TableSchema schema = data.LibraryTable.Table()->Schema();
    quorvane::StoreOpenOptions open;
    open.password = create.password;
    const std::string password = source.Password();

    quorvane::FileSystem& fs = data.LibraryData.GetFileSystem();
    // A temporary name next to the target, e.g. "X.abs" gives "X.abs.creating". A leftover from an
    // earlier attempt is removed first.
    const std::string temporary = target.path + ".creating";
    try {
        if (fs.Exists(temporary)) fs.Remove(temporary);
        quorvane::Store::CreateFile(fs, temporary, create);
        {
            // This shared_ptr ends with the block, so it is dropped before the file is renamed.
            const std::shared_ptr<quorvane::Store> store = quorvane::Store::Open(fs, temporary, open);
            store->CreateTable(kLedgraTable, std::move(schema));
        }
        // On the default file system RenameNoReplace moves the file. Any other file system is
        // checked for an existing target first, which raises the already-exists text, and then
        // renamed.
        if (&fs == &quorvane::FileSystem::Default()) {
            RenameNoReplace(temporary, target.path);
        } else {
            if (fs.Exists(target.path))
                throw std::runtime_error(LibraryText::kAlreadyExistsPrefix + target.path +
                                         LibraryText::kAlreadyExistsSuffix);
            fs.Rename(temporary, target.path);
        }
    } catch (...) {
        // Cleanup errors are swallowed so that the original failure is the one rethrown.
        try {
            if (fs.Exists(temporary)) fs.Remove(temporary);
        } catch (...) {
        }
        throw;
    }

    // LibraryData switches to the new file only after it was made and renamed. currentLibraryPath
    // is not updated here.
    data.LibraryData.Close();
    data.LibraryData.SetDatabaseFileName(target.path);
    data.LibraryData.SetPassword(password);
    OpenLibraryTable(data);
    context.values.storePasswords.Remember(target.path, password);
    AddCatalogueRow(data.LibList, target.path, context.clock.Today());
    context.state.pathBox = target.path;
    context.state.label = LibraryText::kCreatedLabelPrefix + target.path;
    return true;
}

bool ChangeLibraryPassword(LibraryContext& context) {
    TDataModule1& data = context.data;
    // The same gate as creation: an active LibraryTable, with the same message.
    if (!CanCreateLibrary(context)) return false;
    const std::string path = data.LibraryData.DatabaseFileName();
    const std::optional<std::string> first = AskQuietly(context, LibraryText::kNewPasswordLine + path);
    if (!first) return false;
    const std::optional<std::string> second = AskQuietly(context, LibraryText::kConfirmPasswordLine + path);
    if (!second) return false;
    if (*first != *second) {
        context.ui.ShowMessage(LibraryText::kPasswordsDiffer);
        return false;
    }
    // An empty password would leave the library unencrypted.
    if (first->empty()) {
        context.ui.ShowMessage(LibraryText::kEmptyPassword);
        return false;
    }
    // The password the store was actually opened with is read before Close and given to the closed
    // component, from which ChangePassword works.
    const std::string opening = data.LibraryData.GetStore().Password();
    data.LibraryData.Close();
    data.LibraryData.SetPassword(opening);
    std::string errorText;
    const bool changed = data.LibraryData.ChangePassword(*first, errorText);
    if (changed) {
        context.values.libraryPassword = *first;
        context.values.storePasswords.Remember(path, *first);
    }
    // The library reopens with the new password on success and with the old one on failure. The
    // message is then either the success text or the engine's error text.
    data.LibraryData.SetPassword(changed ? *first : opening);
    OpenLibraryTable(data);
    context.ui.ShowMessage(changed ? LibraryText::kPasswordChangedPrefix + path + LibraryText::kPasswordChangedSuffix
                                   : errorText);
    return changed;
}

}  // namespace hadr
