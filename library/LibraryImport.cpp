/*
 * Brings library records into the register and merges another installation's e-mail and word lists
 * into this dictionary. The window steps (open, pick, preview, show all) set the library table's
 * filter and index and the label held in the context's state. ImportAll and ImportSelected check
 * SourceReady, then pass record references to CopyIn, which inserts them in committed batches with
 * ImportIn set and progress shown. MergeDictionary checks the picked path, prompts for a password,
 * opens ExternalTEMP's tables and hands off to MergeDictionaryLists, which gathers the existing
 * keys in upper-case sets before inserting only new rows in batches. Progress is ended on normal
 * exit and before an error is rethrown.
 */
#include "library/LibraryImport.h"

#include <unordered_set>

#include "core/ActivityLog.h"
#include "core/PasswordPrompt.h"
#include "library/LibraryCatalogue.h"
#include "library/LibraryChoice.h"
#include "library/LibraryPaths.h"
#include "library/LibraryTexts.h"
#include "library/RecordCopy.h"
#include "store/platform/CaseMapping.h"

namespace hadr {

namespace {

// The index that both opening the window and the preview put on the library table.
constexpr const char* kLibraryIndex = "ReferDate";

// Plain substring test; callers pass upper-cased text and upper-case parts, so the match ignores
// letter case.
bool Holds(const std::string& upper, const char* part) {
    return upper.find(part) != std::string::npos;
}

// Closing and reopening re-runs the query against whatever library is open now. Only the first
// field of each row is read as text; rows whose value is empty are dropped and the rest keep the
// query's order.
std::vector<std::string> QueryValues(quorvane::TABSQuery& query) {
    query.Close();
    query.Open();
    std::vector<std::string> values;
    for (query.First(); !query.Eof(); query.Next()) {
        std::string value = query.Fields().front()->AsString();
        if (!value.empty()) values.push_back(std::move(value));
    }
    return values;
}

// The label and lists once a source is open.
void ShowOpenSource(LibraryContext& context, const std::string& path) {
    // When the table is not active the label keeps whatever the caller set before, such as the
    // chosen-label prefix.
    if (context.data.LibraryTable.Active()) context.state.label = path;
}

// Appends the library records to the register, a batch a transaction; the number appended.
size_t CopyIn(LibraryContext& context, const std::vector<quorvane::RecordRef>& refs) {
    // The field map and the ImportIn position are worked out once, before any batch, rather than
    // for each record.
    TDataModule1& data = context.data;
    quorvane::StoredTable& libraryTable = *data.LibraryTable.Table();
    quorvane::StoredTable& registerTable = *data.RegisterTable.Table();
    const FieldMap map(libraryTable.Schema(), registerTable.Schema(), ImportedFields());
    const int importIn = FieldPosition(registerTable, "ImportIn");
    context.ui.BeginProgress(LibraryText::kImportUnderway);
    size_t copied = 0;
    try {
        // If kCopyBatch were 1000, 2500 references would give the ranges [0,1000), [1000,2000) and
        // [2000,2500), each its own transaction. With no references the loop never runs, so the
        // percentage below never divides by zero.
        for (size_t first = 0; first < refs.size(); first += kCopyBatch) {
            const size_t last = std::min(refs.size(), first + kCopyBatch);
            BatchTransaction batch(data.RegisterData);
            for (size_t i = first; i < last; ++i) {
                quorvane::Record record = map.Copy(libraryTable.Read(refs[i]));
                record[static_cast<size_t>(importIn)] = quorvane::Value::Boolean(true);
                registerTable.Insert(record);
            }
            batch.Commit();
            // Updated only after the commit, so a stopped import reports just the records already
            // committed.
            copied = last;
            // Percentage of references handled so far, e.g. 1000 of 2500 gives 40. A stop breaks
            // out only after the current batch has been committed.
            if (!context.ui.Progress(static_cast<int>(last * 100 / refs.size()))) break;
        }
    } catch (...) {
        // The progress display is closed before the engine error goes on to the caller; batches
        // committed earlier stay in the register.
        context.ui.EndProgress();
        throw;
    }
    context.ui.EndProgress();
    return copied;
}

// Both refusals show the same message: no active library table, or a library store that is this
// installation's own store by file identity.
bool SourceReady(LibraryContext& context) {
    TDataModule1& data = context.data;
    if (!data.LibraryTable.Active()) {
        context.ui.ShowMessage(LibraryText::kNoLibrarySelected);
        return false;
    }
    if (IsOwnStore(context.values, data.LibraryData.GetFileSystem(), data.LibraryData.DatabaseFileName())) {
        context.ui.ShowMessage(LibraryText::kNoLibrarySelected);
        return false;
    }
    return true;
}

// A record with one default value per schema field; fields the caller does not set keep that
// value.
quorvane::Record NewRow(quorvane::StoredTable& table) {
    return quorvane::Record(table.Schema().fields.size());
}

}  // namespace

ImportLists ReadImportLists(TDataModule1& data) {
    return {QueryValues(data.SourceQueryLIB), QueryValues(data.ResponseLIB)};
}

// The filter is cleared and the index set before the table opens, so it opens unfiltered in
// ReferDate order. LibraryData is opened before the lists are queried and before the table.
ImportLists OpenImportWindow(LibraryContext& context) {
    TDataModule1& data = context.data;
    quorvane::TABSTable& library = data.LibraryTable;
    library.SetFiltered(false);
    library.SetFilter("");
    library.SetIndexName(kLibraryIndex);
    context.state.label = data.LibraryData.DatabaseFileName();
    if (!data.LibList.Active()) data.LibList.Open();
    data.LibraryData.Open();
    ImportLists lists = ReadImportLists(data);
    if (!library.Active()) library.Open();
    return lists;
}

// The own-store check comes first, then case-insensitive name rules. "/x/ExDict.abs" is a
// dictionary; "/x/Data.abs" and "/x/DLibrary_ExDict.abs" are sources; "/x/ExDict_old.abs" is
// refused, since it names EXDICT but neither EXDICT.ABS nor DLIBRARY.
ImportPick ClassifyImportPick(const RunTimeValues& values, quorvane::FileSystem& fs, const std::string& path) {
    if (IsOwnStore(values, fs, path)) return ImportPick::kRefused;
    const std::string upper = quorvane::UpperCase(path);
    if (!Holds(upper, ".ABS")) return ImportPick::kRefused;
    if (Holds(upper, "EXDICT.ABS")) return ImportPick::kDictionary;
    if (Holds(upper, "DLIBRARY") || !Holds(upper, "EXDICT")) return ImportPick::kSource;
    return ImportPick::kRefused;
}

// The label is set before the choice is attempted, so a failed choice still shows the service
// asked for.
bool ChooseImportFromCatalogue(LibraryContext& context, const std::string& service) {
    context.state.label = LibraryText::kChosenLabelPrefix + service;
    if (!ChooseLibraryFromCatalogue(context, service)) return false;
    ShowOpenSource(context, service);
    return true;
}

// A dictionary pick returns false because no source was opened, only merged.
bool ChooseImportFromBrowser(LibraryContext& context, const std::string& path) {
    TDataModule1& data = context.data;
    switch (ClassifyImportPick(context.values, data.LibraryData.GetFileSystem(), path)) {
        case ImportPick::kDictionary:
            MergeDictionary(context, path);
            return false;
        case ImportPick::kRefused:
            context.ui.ShowMessage(LibraryText::kNoLibrarySelected);
            return false;
        case ImportPick::kSource:
            break;
    }
    context.state.pathBox = path;
    OpenLibraryStore(context, path);
    if (!data.LibList.Active()) data.LibList.Open();
    // The catalogue row carries today's date from the context's clock.
    AddCatalogueRow(data.LibList, path, context.clock.Today());
    context.values.currentLibraryPath = path;
    context.state.label = LibraryText::kChosenLabelPrefix + path;
    ShowOpenSource(context, path);
    return true;
}

std::optional<std::string> PreviewImport(LibraryContext& context, const ExportCriteria& criteria) {
    TDataModule1& data = context.data;
    // With no file at the path the function returns before touching the table or the label.
    if (!data.LibraryData.GetFileSystem().Exists(data.LibraryData.DatabaseFileName())) return std::nullopt;
    quorvane::TABSTable& library = data.LibraryTable;
    const std::optional<std::string> expression = CriteriaExpression(criteria);
    // Without an expression the current filter stays as it was, but the index is still set and the
    // label cleared below.
    if (expression) {
        if (!library.Active()) {
            data.LibraryData.Open();
            library.Open();
        }
        library.SetFilter(*expression);
        library.SetFiltered(true);
    }
    library.SetIndexName(kLibraryIndex);
    if (!library.Active()) library.Open();
    context.state.label = expression.value_or("");
    return expression;
}

// Filtering is switched off before the filter text is emptied; the index is left as it is.
void ShowAllImport(LibraryContext& context) {
    quorvane::TABSTable& library = context.data.LibraryTable;
    library.SetFiltered(false);
    library.SetFilter("");
}

ImportResult ImportAll(LibraryContext& context) {
    ImportResult result;
    if (!SourceReady(context)) return result;
    TDataModule1& data = context.data;
    // Read before copying, so it is the view's count as the user saw it.
    const int count = data.LibraryTable.RecordCount();
    {
        const UpdatesOff quiet({&data.LibraryTable, &data.RegisterTable, &data.LibList});
        result.imported = CopyIn(context, ViewRecords(data.LibraryTable));
    }
    // The register is refreshed only after the UpdatesOff scope has ended.
    data.RegisterTable.Refresh();
    // The count is the view's, as the user saw it; a stopped import says how many came over.
    const size_t shown = result.imported < static_cast<size_t>(count) ? result.imported : static_cast<size_t>(count);
    result.message =
        std::to_string(shown) + LibraryText::kImportAllMiddle + context.state.pathBox + LibraryText::kAndMarked;
    context.ui.ShowMessage(result.message);
    AppendActivityLog(context.values.logPath, context.clock,
                      LibraryText::kLogImportMarked + ActivityLogLine(context.clock.Now(), "") +
                          LibraryText::kLogImportAll + result.message);
    return result;
}

ImportResult ImportSelected(LibraryContext& context, const std::vector<quorvane::RecordRef>& selection) {
    ImportResult result;
    // An empty selection skips the source check and the copy, yet the message still shows and is
    // logged, with a count of 0.
    if (!selection.empty() && !SourceReady(context)) return result;
    TDataModule1& data = context.data;
    if (!selection.empty()) {
        const UpdatesOff quiet({&data.LibraryTable, &data.RegisterTable, &data.LibList});
        result.imported = CopyIn(context, selection);
        data.RegisterTable.Refresh();
    }
    result.message = std::to_string(result.imported) + LibraryText::kImportSelectedMiddle +
                     context.values.dataStorePath + LibraryText::kAndMarked;
    context.ui.ShowMessage(result.message);
    AppendActivityLog(context.values.logPath, context.clock, LibraryText::kLogImportMarked + result.message);
    return result;
}

std::optional<int> MergeDictionary(LibraryContext& context, const std::string& path) {
    TDataModule1& data = context.data;
    // The pick is checked again here, against ExternalTEMP's file system, because this is also
    // reached from the browser pick.
    if (ClassifyImportPick(context.values, data.ExternalTEMP.GetFileSystem(), path) != ImportPick::kDictionary) {
        context.ui.ShowMessage(LibraryText::kNoLibrarySelected);
        return std::nullopt;
    }
    context.ui.BeginProgress(LibraryText::kSynchronizePrefix + path);
    MergeCounts counts;
    try {
        data.ExternalTEMP.Close();
        data.ExternalTEMP.SetDatabaseFileName(path);
        // The last entered password is saved and restored around the prompt so that the dictionary
        // prompt does not change it.
        const std::string remembered = context.values.lastEnteredPassword;
        const std::optional<std::string> answer =
            RunPasswordPrompt(context.ui, context.values, PromptLine::kDictionary + path, context.values.knownMachines);
        context.values.lastEnteredPassword = remembered;
        // On abort ExternalTEMP is left closed, with its file name already changed to this path.
        if (!answer) {
            context.ui.EndProgress();
            return std::nullopt;
        }
        context.values.libraryPassword = *answer;
        data.ExternalTEMP.SetPassword(*answer);
        data.ExternalTEMP.Open();
        data.EMailTemp.Open();
        data.WordTemp.Open();
        if (!data.EMailTable.Active()) data.EMailTable.Open();
        if (!data.WordTAB.Active()) data.WordTAB.Open();
        counts = MergeDictionaryLists(data);
        data.ExternalTEMP.Close();
    } catch (...) {
        // ExternalTEMP is closed on an error as well as on success, before the progress display is
        // ended.
        data.ExternalTEMP.Close();
        context.ui.EndProgress();
        throw;
    }
    context.ui.EndProgress();
    context.ui.ShowMessage(LibraryText::kEmailSyncPrefix + std::to_string(counts.emails) +
                           LibraryText::kEmailSyncSuffix);
    return counts.emails;
}

MergeCounts MergeDictionaryLists(TDataModule1& data) {
    MergeCounts counts;
    // Updates stay off on both own tables for the whole merge, including the inserts.
    const UpdatesOff quiet({&data.EMailTable, &data.WordTAB});

    // E-mail rows: the other list's candidates whose address this list lacks.
    quorvane::StoredTable& ownEmails = *data.EMailTable.Table();
    quorvane::StoredTable& otherEmails = *data.EMailTemp.Table();
    const int ownAddress = FieldPosition(ownEmails, "ReferrerEmail");
    const int ownReferrer = FieldPosition(ownEmails, "REFERRER");
    const int otherAddress = FieldPosition(otherEmails, "ReferrerEmail");
    const int otherReferrer = FieldPosition(otherEmails, "REFERRER");
    std::unordered_set<std::string> addresses;
    // Existing addresses are stored upper case, so the lookups below ignore case.
    ownEmails.ScanFields({ownAddress}, [&](const quorvane::RecordRef&, const quorvane::Record& row) {
        addresses.insert(quorvane::UpperCase(row[static_cast<size_t>(ownAddress)].s));
        return true;
    });
    std::vector<std::pair<std::string, std::string>> newEmails;
    otherEmails.ScanFields({otherReferrer, otherAddress}, [&](const quorvane::RecordRef&, const quorvane::Record& row) {
        const std::string& referrer = row[static_cast<size_t>(otherReferrer)].s;
        const std::string& address = row[static_cast<size_t>(otherAddress)].s;
        // A candidate needs both values, a comma in the referrer that is not its first character,
        // and the text before that comma found inside the address, ignoring case. A referrer
        // starting with a comma is skipped.
        if (referrer.empty() || address.empty()) return true;
        const size_t comma = referrer.find(',');
        if (comma == std::string::npos || comma == 0) return true;
        const std::string upperAddress = quorvane::UpperCase(address);
        if (upperAddress.find(quorvane::UpperCase(referrer.substr(0, comma))) == std::string::npos) return true;
        // Inserting into the same set also keeps a second copy of one address from the other list
        // from being added.
        if (addresses.insert(upperAddress).second) newEmails.emplace_back(referrer, address);
        return true;
    });

    // Word rows: the other list's words whose Word and Source this list lacks.
    quorvane::StoredTable& ownWords = *data.WordTAB.Table();
    quorvane::StoredTable& otherWords = *data.WordTemp.Table();
    const std::vector<std::string> wordFields = {"Word", "Source", "Position", "DocuCount", "TotalCount"};
    std::vector<int> own, other;
    for (const std::string& name : wordFields) {
        own.push_back(FieldPosition(ownWords, name));
        other.push_back(FieldPosition(otherWords, name));
    }
    // The separator keeps "AB"+"C" and "A"+"BC" from producing the same key.
    auto key = [](const std::string& word, const std::string& source) {
        return quorvane::UpperCase(word) + '\x01' + quorvane::UpperCase(source);
    };
    std::unordered_set<std::string> words;
    ownWords.ScanFields({own[0], own[1]}, [&](const quorvane::RecordRef&, const quorvane::Record& row) {
        words.insert(key(row[static_cast<size_t>(own[0])].s, row[static_cast<size_t>(own[1])].s));
        return true;
    });
    std::vector<quorvane::Record> newWords;
    otherWords.ScanFields(other, [&](const quorvane::RecordRef&, const quorvane::Record& row) {
        // The first row of the other list with a given key wins; later rows with the same Word and
        // Source are skipped.
        if (!words.insert(key(row[static_cast<size_t>(other[0])].s, row[static_cast<size_t>(other[1])].s)).second)
            return true;
        // Only the five listed fields are copied across by position; the row's other fields keep
        // their defaults.
        quorvane::Record copy = NewRow(ownWords);
        for (size_t i = 0; i < wordFields.size(); ++i)
            copy[static_cast<size_t>(own[i])] = row[static_cast<size_t>(other[i])];
        newWords.push_back(std::move(copy));
        return true;
    });

    // Each transaction writes one slice of each list and the loop runs while either has rows left.
    // If kCopyBatch were 1000, 2500 e-mails and 300 words would give batches of 1000+300, 1000+0
    // and 500+0.
    for (size_t first = 0; first < newEmails.size() || first < newWords.size(); first += kCopyBatch) {
        BatchTransaction batch(data.ExternalDict);
        for (size_t i = first; i < std::min(newEmails.size(), first + kCopyBatch); ++i) {
            quorvane::Record row = NewRow(ownEmails);
            row[static_cast<size_t>(ownReferrer)] = quorvane::Value::String(newEmails[i].first);
            row[static_cast<size_t>(ownAddress)] = quorvane::Value::String(newEmails[i].second);
            ownEmails.Insert(row);
        }
        for (size_t i = first; i < std::min(newWords.size(), first + kCopyBatch); ++i) ownWords.Insert(newWords[i]);
        batch.Commit();
    }
    // The counts are of queued rows, set after every batch has been committed.
    counts.emails = static_cast<int>(newEmails.size());
    counts.words = static_cast<int>(newWords.size());
    return counts;
}

}  // namespace hadr
