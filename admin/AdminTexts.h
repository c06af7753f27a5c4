// The Admin tab's captions and notes, and the texts of the administration commands, exactly as the
// user sees them. Texts that the system had none for (refusals and failures this program adds) come
// last.
#pragma once

namespace hadr::AdminText {

// Captions of the fields, in the order the tab shows them.
inline constexpr const char* kProgramPassword = "Program access PASSWORD:";
inline constexpr const char* kDataPassword = "Data access PASSWORD:";
// A blank PW1 makes the data-side stores follow the program access password, both in Save and in
// Change Password.
inline constexpr const char* kDataPasswordNote =
    "Learve the DATA ACCESS PASSWORD BLANK if you are not using multiple data stores.";
inline constexpr const char* kDaysReset = "Number Days To Password Reset:";
inline constexpr const char* kControlQuestion = "Control Question:";
inline constexpr const char* kControlAnswer = "Control Pass Answer:";
inline constexpr const char* kLocation = "E-Database Locaiton:";
inline constexpr const char* kLocationNote =
    "Enter complete location data for LedgroD.abs file, i.e. H:\\MYData\\LedgroD.abs";
inline constexpr const char* kAddChecksDate = "Add CHECKS Date:";
inline constexpr const char* kStartChecksCount = "Start CHECKS Count:";
inline constexpr const char* kIdCode = "My ID Code:";
inline constexpr const char* kIdCodeNote = "Limit of 20 characters";
inline constexpr const char* kFixedInformation = "INFORMATION BELOW CAN NOT BE CHANGED.";
inline constexpr const char* kMachines = "Machines:";

inline constexpr const char* kInstructions =
    "To change your password and encrypt your data, enter the new password below, along with the Control "
    "Question and Control Pass Answer.  When finished entering the data, click SAVE and then the CHANGE "
    "PASSWORD BUTTON.";
inline constexpr const char* kCaution =
    "CAUTION:  There is no way to recover a lost password.  It is strongly suggested that you use a phrase "
    "rather than a word as your password.";
inline constexpr const char* kLocked = "Can Not Locate Configuration Files";

// Buttons and the File menu's command.
inline constexpr const char* kCompactRepairButton = "Compact/Repair";
inline constexpr const char* kChangePasswordButton = "Change Password";
inline constexpr const char* kSaveButton = "Save";
inline constexpr const char* kBackupButton = "Backup";
inline constexpr const char* kCompactMenuItem = "Compact";

// The progress panel's captions.
inline constexpr const char* kPanelDefault = "Changing Admin and Data access password.";
inline constexpr const char* kBackingUp = "Backing up data store.  This may take a minute or two.  Please wait. . . ";
// CompactRepair shows this under the data store path, on the line after it.
inline constexpr const char* kCompacting =
    "Compacting and reparing data stores.  This may take a minute or two.  Please wait. . . ";

// Messages.
inline constexpr const char* kIncorrectLocation = "Incorrect E-DATABASE LOCATION. LedgraD.abs file not at: ";
// Shown only when every planned store ended under its target password.
inline constexpr const char* kAllDone = "ALL DONE:  The administrative and data files have been re-encrypted.";

// Texts of this program's own.
inline constexpr const char* kSavedPasswordsReminder =
    "The new passwords are saved in the settings.  The stores keep their former passwords until you click "
    "CHANGE PASSWORD.";
// Shown when the trimmed program password is empty; no store has been touched at that point.
inline constexpr const char* kBlankPassword =
    "The Program access PASSWORD is blank.  Enter the new password, click SAVE and then CHANGE PASSWORD: a "
    "blank password would leave every store unencrypted.";
// Shown when the planned paths name one file twice with different target passwords.
inline constexpr const char* kSharedStoreTwoPasswords =
    "The configuration store is also the data store, so it can carry one password only: leave the Data access "
    "PASSWORD blank or make it the Program access PASSWORD.  Nothing was changed.";
// Followed by the failed store, a colon and the failure text; each store left on the new password
// adds a line ending in kNotChangedBack, and kPasswordsKept closes the message.
inline constexpr const char* kPasswordChangeFailed = "Change Password stopped at ";
inline constexpr const char* kPasswordsKept =
    "Every store keeps its former password, and the settings name the former passwords again.";
inline constexpr const char* kNotChangedBack = "could not be changed back: it now opens with the new password.";
// Followed by the source path, a colon and the copy error, once per failed copy.
inline constexpr const char* kBackupFailed = "Backup could not copy ";
// Followed by the path and the counts of records left out and fields emptied.
inline constexpr const char* kRepairLost = "Compact/Repair lost data in ";
// Followed by the path, a colon, a line break and the repair's result text.
inline constexpr const char* kRepairFailed = "Compact/Repair could not rebuild ";

}  // namespace hadr::AdminText
