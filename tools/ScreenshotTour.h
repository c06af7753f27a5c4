// The screenshot tour of `make screenshots` (hadr-screenshots): starts the real main window on the program folder,
// answers the password prompts with the given password (and the challenge with HADR_SCREENSHOT_ANSWER,
// empty by default), and saves PNG pictures into `directory`: password-prompt.png, challenge.png,
// main-services.png, main-detail.png, main-admin.png, main-library-ex.png, main-services-block.png (six
// text lines per grid row), sequence-panel.png (Change Seq over the grid), detail-defaults.png (the
// Detail defaults panel), phone-panel.png, detail-continuation.png (a continuation record made by
// Duplicate Current, rolled back afterwards), pattern-panel.png, key-entry-panel.png, pattern-index.png
// (the window after a run), pattern-index-delete.png (its delete panel), word-list.png and word-list-temp.png
// (the word list window's two tabs), activity-panel.png (with the chart of a run over every end date, which
// rewrites the STATS rows), preview-<template>.png for the seven report templates,
// preview-StatReport-chart.png (the chart's page), mail-dialog.png, library-ex-catalogue.png,
// library-ex-browser.png, library-ex-preview.png (the Library EX tab with a library chosen, the file browser
// pane, a preview), library-import.png (the import window), admin-unlocked.png (the Admin tab unlocked,
// its passwords masked), admin-progress-panel.png (the progress panel of Backup), wait-window.png (the
// engine's "Please Wait..." window of a repair) and about.png. The settings row is left as start-up left it (no exit
// sequence runs).
//
// Returns the process exit code: 0 when every picture was saved, 1 otherwise (the reason on stderr).
#pragma once

#include <string>

#include "core/Platform.h"
#include "register/DataModule.h"

namespace hadr::ui {

int RunScreenshotTour(TDataModule1& dataModule, const Platform& platform, const std::string& directory,
                      const std::string& password);

}  // namespace hadr::ui
