/*
 * Shows the engine's password prompt and reports whether the user confirmed a new password.
 */
#include "store/components/TABSPassDialog.h"

#include "store/components/EngineWindows.h"

namespace quorvane {

bool TABSPassDialog::Execute(std::string& password) {
    EngineWindows* windows = GetEngineWindows();
    if (windows == nullptr) return false;
    EngineWindows::PasswordAnswer answer = windows->AskPassword({kPassDialogTitle, kPassDialogLabel, ""});
    if (!answer.ok) return false;
    password = answer.password;
    return true;
}

}  // namespace quorvane
