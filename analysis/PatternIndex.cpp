/*
 * GeneratePatternIndex checks the chosen key, creates the output file, empties the index if asked,
 * then hands the register to WalkRegister, which passes each record's texts to IndexRun::ScanText.
 * ScanText writes every hit as a line and appends a PatScan row only when the row's RowKey is new
 * to a set. That set is loaded from the table when the index is kept, or starts empty after
 * clearing, and it grows with each appended row, so repeats within the same run are skipped too.
 * UpdatesOff and ProgressShown are guards whose destructors turn display updates back on and end
 * the progress display on every way out, thrown errors included.
 */
#include "analysis/PatternIndex.h"

#include <optional>
#include <unordered_set>

#include "analysis/PatternKeyTable.h"
#include "analysis/RowBatches.h"
#include "analysis/ScanPatternText.h"
#include "analysis/TextFileOut.h"
#include "analysis/TextPositions.h"
#include "register/StoreSchema.h"

namespace hadr {

namespace {

using quorvane::TABSTable;
using quorvane::TField;

constexpr std::string_view kNoSource = "NONE";

// The text as a field of `size` characters keeps it, trimmed.
std::string_view StoredForm(std::string_view text, uint32_t size) {
    // A size of 0 means no cut. For example, size 10 turns "Phone Call Log" into "Phone Call"
    // before trimming.
    if (size > 0 && text.size() > size) text = text.substr(0, size);
    return TrimText(text);
}

// Each part is written as its length, a colon and then its text, so neighbouring parts cannot run
// into each other: ("ab","c") gives "2:ab1:c" while ("a","bc") gives "1:a2:bc".
void AppendPart(std::string& key, std::string_view part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
}

// One PatScan row as the duplicate test sees it.
std::string RowKey(std::string_view keyName, std::string_view item, std::string_view type, std::string_view source) {
    // Item, type and source are trimmed here, but the key name is not. Rows read from the table
    // and hits found in the run therefore compare equal when they store the same texts.
    std::string key;
    AppendPart(key, keyName);
    AppendPart(key, TrimText(item));
    AppendPart(key, TrimText(type));
    AppendPart(key, TrimText(source));
    return key;
}

// The rows PatScan holds, read once through a dataset of its own (the window's filter on PatScanDB
// must not hide rows from the test).
std::unordered_set<std::string> IndexedRows() {
    std::unordered_set<std::string> rows;
    TABSTable table;
    table.SetDatabaseName(kDictionaryAlias);
    table.SetTableName(kPatScanTable);
    table.Open();
    TField& keyName = table.FieldByName("PatKeyName");
    TField& item = table.FieldByName("Item");
    TField& type = table.FieldByName("DayChkSq");
    TField& source = table.FieldByName("Source");
    // Rows that are identical in the table collapse into one set entry.
    for (table.First(); !table.Eof(); table.Next())
        rows.insert(RowKey(keyName.AsString(), item.AsString(), type.AsString(), source.AsString()));
    table.Close();
    return rows;
}

// What the run holds while it walks the register.
class IndexRun {
public:
    // The field sizes are read once so that StoredForm can cut type and source the way the table
    // stores them. The data module, key, file and result are held by reference and must outlive
    // the run.
    IndexRun(TDataModule1& data, const ChosenKey& key, TextFileOut& file, PatternIndexResult& result)
        : m_index(data.PatScanDB),
          m_key(key),
          m_file(file),
          m_result(result),
          m_batches(*data.PatScanDB.Database()),
          m_typeSize(data.PatScanDB.FieldByName("DayChkSq").Size()),
          m_sourceSize(data.PatScanDB.FieldByName("Source").Size()) {}

    // This is called only when the index is kept. After "Clear Current Index" the set starts
    // empty, matching the emptied table.
    void LoadIndexedRows() { m_rows = IndexedRows(); }

    // Scans one text of the current record and writes its hits.
    void ScanText(std::string_view text, const TField& referDate, std::string_view dateText,
                  std::string_view sourceText, std::string_view typeText, int recno) {
        if (text.size() < kShortestScannedText) return;
        const PatternHits found = FindPatternHits(text, m_key.key);
        if (found.hits.empty()) return;
        // The index order is switched only once a text has hits, and only when it is not already
        // PatKeyName.
        if (m_index.IndexName() != "PatKeyName") m_index.SetIndexName("PatKeyName");
        const std::string recnoText = std::to_string(recno);
        for (const std::string& hit : found.hits) {
            m_file.WriteLine(PatternTextLine(hit, dateText, sourceText, typeText, recnoText));
            ++m_result.hits;
            const std::string item = IndexItem(hit);
            // Only the duplicate key uses the cut forms. Append is given the full type and source
            // texts.
            const std::string_view type = StoredForm(typeText, m_typeSize);
            const std::string_view source = StoredForm(sourceText, m_sourceSize);
            // insert returns false for a key that is already present, so this one call both tests
            // and records. A second identical hit is still written to the file but adds no row.
            if (!m_rows.insert(RowKey(m_key.name, item, type, source)).second) continue;
            Append(item, referDate, sourceText, typeText, recno);
        }
    }

    void Finish() { m_batches.Finish(); }

private:
    void Append(const std::string& item, const TField& referDate, std::string_view sourceText,
                std::string_view typeText, int recno) {
        // Writing before the append and Wrote after the post bracket each row for RowBatches.
        m_batches.Writing();
        m_index.Append();
        m_index.FieldByName("Item").SetAsString(item);
        // The record's date itself: the same day its displayed text names, and none when it has none.
        m_index.FieldByName("ReferDate").SetValue(referDate.Value());
        m_index.FieldByName("Source").SetAsString(std::string(sourceText));
        m_index.FieldByName("RecNo").SetAsInteger(recno);
        m_index.FieldByName("DayChkSq").SetAsString(std::string(typeText));
        m_index.FieldByName("PatKeyName").SetAsString(m_key.name);
        m_index.Post();
        ++m_result.rowsAdded;
        m_batches.Wrote();
    }

    TABSTable& m_index;
    const ChosenKey& m_key;
    TextFileOut& m_file;
    PatternIndexResult& m_result;
    RowBatches m_batches;
    uint32_t m_typeSize;
    uint32_t m_sourceSize;
    std::unordered_set<std::string> m_rows;
};

// Display updates off for the run, on again on every way out.
class UpdatesOff {
public:
    // The destructor swallows errors because it may run while an exception is unwinding the stack,
    // and a second throw there would end the program.
    explicit UpdatesOff(quorvane::TDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~UpdatesOff() {
        try {
            m_dataSet.EnableControls();
        } catch (...) {
        }
    }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    quorvane::TDataSet& m_dataSet;
};

class ProgressShown {
public:
    explicit ProgressShown(UserInterface& ui) : m_ui(ui) { m_ui.BeginProgress(kGenerateIndexProgressText); }
    ~ProgressShown() { m_ui.EndProgress(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    UserInterface& m_ui;
};

void WalkRegister(TABSTable& view, IndexRun& run, UserInterface& ui, const PatternIndexOptions& options,
                  PatternIndexResult& result) {
    TField& referDate = view.FieldByName("REFERDATE");
    TField& source = view.FieldByName("Source");
    TField& type = view.FieldByName("ASSESSED");
    TField& recno = view.FieldByName("RECNO");
    TField& disposition = view.FieldByName("DISPOS");
    TField& subject = view.FieldByName("REFERSUB");
    TField& rawData = view.FieldByName("MemHold");
    const int total = view.RecordCount();
    // The step aims at about 100 progress calls. With 250 records it is 2, so progress is reported
    // every 2 records; with 50 it is 1.
    const int step = total >= 100 ? total / 100 : 1;
    int untilProgress = step;
    for (view.First(); !view.Eof(); view.Next()) {
        const std::string dateText = referDate.AsString();
        std::string sourceText = source.AsString();
        if (sourceText.empty()) sourceText = kNoSource;
        const std::string typeText = type.AsString();
        const int number = recno.AsInteger();
        // Disposition and subject are joined with no separator into one text, so a hit can span
        // both. With only one box checked, the text is that field alone.
        if (options.dispositionData || options.referredSubject) {
            std::string text;
            if (options.dispositionData) text = disposition.AsString();
            if (options.referredSubject) text += subject.AsString();
            run.ScanText(text, referDate, dateText, sourceText, typeText, number);
        }
        if (options.rawData) run.ScanText(rawData.AsString(), referDate, dateText, sourceText, typeText, number);
        ++result.records;
        if (--untilProgress == 0) {
            untilProgress = step;
            // The 100LL keeps 100 × records from overflowing an int. A false answer stops the walk
            // normally, so the caller still finishes the batches and the file.
            if (!ui.Progress(total > 0 ? static_cast<int>(100LL * result.records / total) : 100)) {
                result.stopped = true;
                return;
            }
        }
    }
}

}  // namespace

std::string PatternTextLine(std::string_view hit, std::string_view dateText, std::string_view sourceText,
                            std::string_view typeText, std::string_view recnoText) {
    std::string line;
    line.reserve(hit.size() + dateText.size() + sourceText.size() + typeText.size() + recnoText.size() + 4);
    line.append(hit).append(",").append(dateText).append(",");
    // WalkRegister already replaces an empty source with NONE; this covers other callers.
    line.append(sourceText.empty() ? kNoSource : sourceText).append(",");
    line.append(typeText).append(",").append(recnoText);
    return line;
}

std::string IndexItem(std::string_view hit) {
    // For a 100-character hit the copy starts at 28 and takes 72 characters (28 to 99), so
    // character 100 is lost. Shorter hits are only trimmed.
    const TextPos n = Length(hit);
    if (n >= static_cast<TextPos>(kIndexItemLength))
        hit = CopyText(hit, n - static_cast<TextPos>(kIndexItemLength), static_cast<TextPos>(kIndexItemLength));
    return std::string(TrimText(hit));
}

PatternIndexResult GeneratePatternIndex(TDataModule1& data, const std::string& dataFolder, quorvane::FileSystem& fs,
                                        UserInterface& ui, const PatternIndexOptions& options) {
    PatternIndexResult result;
    TABSTable& view = data.RegisterTable;
    TABSTable& keys = data.PatKey;
    TABSTable& index = data.PatScanDB;
    view.CheckBrowseMode();
    const UpdatesOff viewQuiet(view);
    const UpdatesOff keysQuiet(keys);
    // Both key checks come before any file or index change, so a refused run touches nothing.
    const std::optional<ChosenKey> chosen = ChosenPatternKey(keys);
    if (!chosen) {
        ui.ShowMessage(std::string(kNoKeySelectedMessage));
        return result;
    }
    if (chosen->key.empty()) {
        ui.ShowMessage(std::string(kNoPatternKeyMessage));
        return result;
    }
    result.keyName = chosen->name;
    TextFileOut file(fs, FolderFile(dataFolder, kPatternTextFileName));
    if (options.clearCurrentIndex) {
        index.Close();
        index.EmptyTable();
    }
    if (!index.Active()) index.Open();
    index.CheckBrowseMode();
    const UpdatesOff indexQuiet(index);
    {
        // The inner block ends the progress display and the run before file.Finish.
        const ProgressShown progress(ui);
        IndexRun run(data, *chosen, file, result);
        if (!options.clearCurrentIndex) run.LoadIndexedRows();
        try {
            WalkRegister(view, run, ui, options, result);
            run.Finish();
        } catch (...) {
            try {
                if (index.State() == quorvane::dsInsert) index.Cancel();
            } catch (...) {
            }
            throw;
        }
    }
    file.Finish();
    result.ran = true;
    view.First();
    index.First();
    return result;
}

}  // namespace hadr
