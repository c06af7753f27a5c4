// The engine's password prompt: a modal window titled "Database authentication" with the label
// "Password:", an empty edit box, a blank name label and the buttons "OK" and "Cancel".
// Shown through the installed EngineWindows; with none installed it answers Cancel.
#pragma once

#include <string>

namespace quorvane {

class TABSPassDialog {
public:
    // "OK" copies the typed text into `password` and answers true; "Cancel" answers false and leaves
    // `password` as it was.
    static bool Execute(std::string& password);
};

}  // namespace quorvane
