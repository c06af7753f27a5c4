// A tab of the main window as the application shell runs it. Each room makes the steps of its tabs
// (register/DetailTabSteps.h, library/LibraryTabSteps.h, ...); the shell runs them on every tab change
// (app/Startup.h) without knowing which tab is which.
//
// Every step is pure virtual, so that a tab states each of them, if only as "nothing". Engine errors
// pass through: the shell shows them and goes on.
#pragma once

namespace hadr {

class ShellTab {
public:
    virtual ~ShellTab() = default;
    // Runs for every tab, in tab order, whenever the user enters any tab, before anything else of that
    // entry: puts back what lasts only while the tab is shown (buttons enabled, fields unlocked).
    virtual void TabChanging() = 0;
    // The user leaves this tab.
    virtual void Leave() = 0;
    // The user enters this tab, after the steps every entry runs. False when the user ended the
    // application at a prompt.
    virtual bool Enter() = 0;
};

}  // namespace hadr
