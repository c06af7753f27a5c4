// GeneratePatternIndex: one pattern key run over the register view as it is filtered and ordered, every
// hit written to PatternText.txt in the data folder and each new hit to the pattern index (table
// PatScan, dataset PatScanDB).
//
// The run uses the last selected key (PatternKeyTable.h). For each record it scans, when the boxes say
// so, the disposition followed directly by the referred subject (one text, when longer than 20
// characters) and the raw data (when longer than 20 characters). Each hit gives a line "hit,start date,
// source or NONE,type,record number" and, cut to its last 72 characters (a longer hit also loses its
// last character) and trimmed, a PatScan row unless one with the same key name, item, type and source
// is already there. The duplicate test compares the texts as the row stores them (type and source cut
// to their fields' sizes, all trimmed), through a set read from PatScan once per run and extended with
// every row added; rows are written in transactions of about a thousand.
//
// No selected key: kNoKeySelectedMessage and nothing changes. A key with no characters: the scan's
// message once, and nothing changes. PatternText.txt is made before the index is emptied ("Clear
// Current Index"), so a folder that refuses the file leaves the index as it was. An error part way
// (shown by the caller) keeps the rows committed so far, drops the unfinished file, and leaves the
// display updates on and the progress display ended. The user may stop the run at the progress
// display: the rows and lines found so far are kept. The register keeps its filter and order and ends
// on its first record. Progress goes through the UserInterface.
//
// The data module's RegisterTable must be open, and the dictionary store's connection (PatKey,
// PatScanDB) open. Engine and file errors pass through.
#pragma once

#include <string>
#include <string_view>

#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "store/platform/File.h"

namespace hadr {

inline constexpr std::string_view kNoKeySelectedMessage = "No Character Pattern template selected.  Operation aborted.";
inline constexpr const char* kPatternTextFileName = "PatternText.txt";
inline constexpr const char* kGenerateIndexProgressText = "Generate Index";
// What a hit keeps in the index: at most its last kIndexItemLength characters.
inline constexpr size_t kIndexItemLength = 72;
// Texts of 20 characters or fewer are not scanned.
inline constexpr size_t kShortestScannedText = 21;

// The panel's check boxes, all checked when the window is made.
struct PatternIndexOptions {
    bool referredSubject = true;    // "Referred Subject"
    bool rawData = true;            // "Raw Data"
    bool dispositionData = true;    // "Disposition Data"
    bool clearCurrentIndex = true;  // "Clear Current Index"
};

struct PatternIndexResult {
    bool ran = false;      // false when refused (no key selected, an empty key)
    bool stopped = false;  // the user stopped it part way
    std::string keyName;
    int records = 0;    // register records walked
    int hits = 0;       // lines written to PatternText.txt
    int rowsAdded = 0;  // PatScan rows appended
};

PatternIndexResult GeneratePatternIndex(TDataModule1& data, const std::string& dataFolder, quorvane::FileSystem& fs,
                                        UserInterface& ui, const PatternIndexOptions& options);

// The line PatternText.txt holds for a hit.
std::string PatternTextLine(std::string_view hit, std::string_view dateText, std::string_view sourceText,
                            std::string_view typeText, std::string_view recnoText);
// The item the index keeps for a hit: cut to its last 72 characters as described above, and trimmed.
std::string IndexItem(std::string_view hit);

}  // namespace hadr
