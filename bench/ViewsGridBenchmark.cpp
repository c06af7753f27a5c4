/*
 * Measures how long the register grid of the Services tab takes to answer keyboard jumps and
 * scroll-bar drags over a large register, on Qt's offscreen platform unless another is set.
 * RunGridBenchmark opens the register, builds the tab and times its opening, then runs the event
 * loop until the grid model stops preparing positions. Each gesture is timed through Answer, which
 * sends it, drains the events and repaints, and Row prints it against a fixed 0.1-second target
 * with a note read afterwards. The last two figures follow a post that changes one record's start
 * date, which is then set back so the register on disk ends as it was.
 */
#include "bench/ViewsGridBenchmark.h"

#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "bench/common/BenchReport.h"
#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "register/Installation.h"
#include "ui/DataSetTableModel.h"
#include "ui/MainWindowTab.h"
#include "views/FilteredRegisterView.h"
#include "views/RecordOrder.h"
#include "views/ui/ServicesTab.h"

namespace hadr::bench {

namespace {

class NoClock : public Clock {
public:
    LocalDateTime Now() const override { return {0, 0}; }
};

// Exit and end requests from the tab are ignored, so the benchmark keeps running.
class NoCommands : public ui::MainWindowCommands {
public:
    void ExitClick() override {}
    void EndApplication() override {}
};

class NoUserInterface : public UserInterface {
public:
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return std::nullopt; }
    std::string AskChallenge(const std::string&) override { return {}; }
    void ShowMessage(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and processor seconds (user and system): on a loaded machine the second tells the work done.
struct Spent {
    double wall;
    double cpu;
};

// Sends the event, then paints the grid where it now stands.
Spent Answer(QTableView& grid, const std::function<void()>& gesture) {
    const double cpu = CpuSeconds();
    Stopwatch watch;
    gesture();
    // processEvents lets model and view handle what the gesture queued, and repaint paints the
    // viewport at once, so the time covers the grid painted and not only the event sent.
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
    return {watch.Seconds(), CpuSeconds() - cpu};
}

void Key(QTableView& grid, int key) {
    // Every key carries Ctrl, so Key_End is Ctrl+End; sendEvent delivers it synchronously to the
    // grid.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(&grid, &press);
}

void Row(const char* figure, const Spent& spent, const std::function<std::string()>& note) {
    const std::string text = note();
    // All grid figures share the 0.100-second target, judged on wall time only.
    std::printf("  %-58s %8.4f %8.4f %8.3f  %-4s %s\n", figure, spent.wall, spent.cpu, 0.100,
                spent.wall <= 0.100 ? "ok" : "SLOW", text.c_str());
    std::fflush(stdout);
}

}  // namespace

void RunGridBenchmark(const std::string& folder, const std::string& password, int records, int argc, char** argv) {
    // The platform has to be chosen before QApplication is built; an existing QT_QPA_PLATFORM is
    // left in place.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    TDataModule1 data;
    // Only the register database is opened here, with the password the caller made it with.
    data.RegisterData.SetPassword(password);
    data.RegisterData.SetDatabaseFileName(StorePath(folder, "LedgroD.abs"));
    data.RegisterData.Open();
    data.RegisterTable.Open();
    ApplyRecordOrder(data.RegisterTable, kStartOrderCode);
    RunTimeValues values;
    NoClock clock;
    FilteredRegisterView view(data, values, clock);
    NoUserInterface ui;
    NoCommands commands;
    const RegisterContext context{data, values, clock, view};
    std::printf("\nThe register grid over %d records (seconds from the gesture to the grid painted)\n", records);
    std::printf("  %-58s %8s %8s %8s\n", "figure", "wall", "cpu", "target");
    // The opening figure covers building the tab, showing it and painting the first screen.
    const double openingCpu = CpuSeconds();
    Stopwatch opening;
    ui::ServicesTab tab(context, view, ui, commands);
    QWidget* page = tab.Page();
    page->resize(1180, 640);
    page->show();
    QTableView& grid = *tab.Grid();
    // Focus on the grid so the key events sent later act on it.
    grid.setFocus();
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
    const Spent opened{opening.Seconds(), CpuSeconds() - openingCpu};
    Row("the grid opened (row count and first screen)", opened,
        [&] { return std::to_string(tab.GridModel()->rowCount()) + " rows"; });

    // The user looks at the first screen before reaching for the thumb: the grid reads the order's
    // positions meanwhile, a slice per turn of the event loop. The longest turn is what a key pressed
    // then would wait for at most.
    const double idleCpu = CpuSeconds();
    Stopwatch idle;
    int slices = 0;
    double longestSlice = 0;
    // Each turn is one processEvents call, and the loop ends when the model reports no positions
    // left to prepare, so slices counts those turns.
    while (tab.GridModel()->PreparingPositions()) {
        Stopwatch slice;
        QCoreApplication::processEvents();
        longestSlice = std::max(longestSlice, slice.Seconds());
        ++slices;
    }
    Row("idle after opening: positions read ahead (not a wait)", {idle.Seconds(), CpuSeconds() - idleCpu}, [&] {
        char text[96];
        std::snprintf(text, sizeof text, "%d turns, longest %.4f s", slices, longestSlice);
        return std::string(text);
    });

    QScrollBar& thumb = *grid.verticalScrollBar();
    // Reports the current row counted from 1, the RECNO field of the table's current record, and
    // the thumb's value against its maximum.
    auto where = [&] {
        const int row = grid.currentIndex().row();
        return "current row " + std::to_string(row + 1) + ", record RECNO " +
               std::to_string(data.RegisterTable.FieldByName("RECNO").AsInteger()) + "; thumb " +
               std::to_string(thumb.value()) + " of " + std::to_string(thumb.maximum());
    };
    Spent seconds = Answer(grid, [&] { Key(grid, Qt::Key_End); });
    Row("Ctrl+End", seconds, where);
    seconds = Answer(grid, [&] { Key(grid, Qt::Key_Home); });
    Row("Ctrl+Home", seconds, where);
    for (double at : {0.5, 0.25, 0.9, 0.999}) {
        // The percentage is cut to four characters: at 0.25, 250 / 10.0 gives 25, to_string gives
        // 25.000000 and substr leaves 25.0.
        const std::string figure =
            "thumb dragged to " + std::to_string(static_cast<int>(at * 1000) / 10.0).substr(0, 4) + "%";
        // The thumb's value is truncated: with a maximum of 999 and at 0.5 it is set to 499.
        const Spent dragSeconds = Answer(grid, [&] { thumb.setValue(static_cast<int>(thumb.maximum() * at)); });
        Row(figure.c_str(), dragSeconds, [&] {
            return "top row " + std::to_string(grid.rowAt(0) + 1) + ", RECNO " +
                   grid.model()->index(grid.rowAt(0), 14).data().toString().toStdString();
        });
    }
    seconds = Answer(grid, [&] { Key(grid, Qt::Key_End); });
    Row("Ctrl+End again", seconds, where);

    // A post that moves a record in the order: the positions follow the change without counting the
    // index again. The date goes back afterwards, so that the kept register stays as it was made.
    quorvane::TABSTable& table = data.RegisterTable;
    quorvane::TField& start = table.FieldByName("REFERDATE");
    const int32_t day = start.AsDate();
    const auto post = [&](int32_t value) {
        table.Edit();
        start.SetAsDate(value);
        table.Post();
    };
    // Keeps the record the table stands on after Ctrl+End again, so the same record can be found
    // after the drag and Ctrl+End below move the cursor.
    const quorvane::TBookmark moved = table.GetBookmark();
    // Moving the start date 400 days back changes the record's place in the order the next two
    // figures cross.
    post(day - 400);
    seconds = Answer(grid, [&] { thumb.setValue(thumb.maximum() / 2); });
    Row("thumb dragged to 50% after a post moved a record", seconds, [&] {
        return "top row " + std::to_string(grid.rowAt(0) + 1) + ", RECNO " +
               grid.model()->index(grid.rowAt(0), 14).data().toString().toStdString();
    });
    seconds = Answer(grid, [&] { Key(grid, Qt::Key_End); });
    Row("Ctrl+End after the post", seconds, where);
    // Returns to the moved record before restoring its date, since the cursor has moved since the
    // bookmark was taken.
    table.GotoBookmark(moved);
    post(day);
    // Hides the page before the tab, the data module and the application go out of scope in
    // reverse order of declaration.
    page->hide();
}

}  // namespace hadr::bench
