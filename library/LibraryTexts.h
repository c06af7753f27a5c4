// The texts the library exchange shows and logs, character for character as the user has always seen
// them (their spelling included), and the few texts of our own for the checks the catalogue adds.
#pragma once

namespace hadr::LibraryText {

// The catalogue and the library choice.
inline constexpr const char* kNoLibrarySelected = "No Libary File Selected.";
// Begins with a blank, so it reads as a sentence only when a name is put right before it.
inline constexpr const char* kOffLineSuffix =
    " library file is off-line, possibily on another DRIVE. Operation aborted.";
inline constexpr const char* kOpenLibraryFirst =
    "You must have a library open. Select the default library or another library first.";
inline constexpr const char* kInvalidName = "Invalid character in New Library file name.  Please rename.";
// Used as a pair around a text put between them: the prefix carries its trailing blank and the
// suffix its leading one.
inline constexpr const char* kAlreadyExistsPrefix = "The library you intend to create: ";
inline constexpr const char* kAlreadyExistsSuffix = " already exists.";
// Same pairing as the "already exists" texts, with the blanks inside the two pieces.
inline constexpr const char* kDeletePrefix = "You are about to delete ";
inline constexpr const char* kDeleteSuffix = ". Are you sure you want to DELETE the library?";
inline constexpr const char* kCurrentLibraryLabel = "Your Current Library: ";
inline constexpr const char* kChosenLabelPrefix = "Your current library is:  ";
// Differs from kChosenLabelPrefix only in letter case; both end with two blanks.
inline constexpr const char* kCreatedLabelPrefix = "YOUR CURRENT LIBRARY IS:  ";
// The same " Library" that LibraryDisplayName appends to a file name.
inline constexpr const char* kDisplayNameSuffix = " Library";
// Twelve characters long, which is why LibraryDisplayName drops the last 12 characters; its
// upper-case form holds both ".ABS" and "DLIBRARY", the two parts IsLibraryPath looks for.
inline constexpr const char* kLibrarySuffix = "dLibrary.abs";
// Our own: a path the catalogue row cannot hold, and the password change.
inline constexpr const char* kPathTooLongPrefix = "The library path ";
// The 175 in this text repeats kCataloguePathSize; if one changes without the other, the message
// no longer matches the check.
inline constexpr const char* kPathTooLongSuffix =
    " is too long for the library list (175 characters at most). Choose a shorter name.";
// Both password prompts begin with a blank, like the log labels below.
inline constexpr const char* kNewPasswordLine = " New LIBRARY PASSWORD: ";
inline constexpr const char* kConfirmPasswordLine = " Confirm new LIBRARY PASSWORD: ";
inline constexpr const char* kPasswordsDiffer = "The two passwords differ. The library password was not changed.";
inline constexpr const char* kEmptyPassword =
    "A library password cannot be empty. The library password was not changed.";
inline constexpr const char* kPasswordChangedPrefix = "The library password of ";
inline constexpr const char* kPasswordChangedSuffix = " has been changed.";

// Export.
inline constexpr const char* kInvalidCriteria = "Invalid Export Criteria Selected.";
inline constexpr const char* kNothingSelected = "No records have been selected for export.  Nothing done.";
// Each middle piece has blanks at both ends, so the texts put before and after it need none of
// their own.
inline constexpr const char* kExportAllMiddle = " non-duplicate records (ALL) have been exported to ";
inline constexpr const char* kExportSelectedDeletedMiddle = " non-duplicate records have been exported to ";
inline constexpr const char* kExportSelectedMiddle = " selected non-duplicate records have been exported to ";
// Endings that can follow the exported-to text; each starts with a blank and ends with a full
// stop.
inline constexpr const char* kAndDeleted = " and deleted.";
inline constexpr const char* kAndMarked = " and marked.";
// Log labels carry a blank on each side, so whatever is joined to them needs no separator.
inline constexpr const char* kLogDeletions = " ALLEX-Deletions: ";
inline constexpr const char* kLogExportAll = " EXPORT ALL: ";
inline constexpr const char* kLogExportLibrary = " EXPORT LIBRARY: ";
inline constexpr const char* kExportUnderway = "Export Operation Underway";

// Import.
inline constexpr const char* kImportAllMiddle = " ALL records have been imported from ";
inline constexpr const char* kImportSelectedMiddle = " selected records have been imported to ";
inline constexpr const char* kLogImportMarked = " ALI-Marked: ";
inline constexpr const char* kLogImportAll = " ALI: ";
inline constexpr const char* kImportUnderway = "Import Operation Underway";
// Ends with a blank, so a name can follow directly.
inline constexpr const char* kSynchronizePrefix = "SYNCHRONIZE EMAIL List With ";
inline constexpr const char* kEmailSyncPrefix = "Email synchronization: ";
inline constexpr const char* kEmailSyncSuffix = " email records added.";

}  // namespace hadr::LibraryText
