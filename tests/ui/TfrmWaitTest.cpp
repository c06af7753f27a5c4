// The engine's progress window: the 500 ms show rule, the other windows kept from input for the whole
// operation (and disabled while it shows), Abort, Background Mode and Finish; and the window driven by
// a real repair through the Qt engine windows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "store/components/TABSDatabase.h"
#include "store/file/Store.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/InputBlocker.h"
#include "ui/QtEngineWindows.h"
#include "ui/TfrmWait.h"

namespace hadr::ui {
namespace {

// The application exists before any widget of the fixture.
struct ApplicationFirst {
    // ApplicationFirst is a base of the fixture, so it is built before the fixture's members; that
    // makes the QApplication exist before m_main is constructed.
    ApplicationFirst() { test::TestApplication(); }
};

// The program's main window stand-in: a button that counts its clicks.
class WaitWindowTest : public ::testing::Test, private ApplicationFirst {
protected:
    // The button is parented to m_main, which owns and deletes it; m_clicks counts only the clicks
    // that actually reach it.
    WaitWindowTest() {
        m_button = new QPushButton(QStringLiteral("Backup"), &m_main);
        QObject::connect(m_button, &QPushButton::clicked, [this] { ++m_clicks; });
        m_main.setCentralWidget(m_button);
        m_main.show();
    }
    // QTest::mouseClick sends real mouse events that go through any event filter;
    // QPushButton::click() would emit clicked directly and get past input blocking.
    void Click() { QTest::mouseClick(m_button, Qt::LeftButton); }

    QMainWindow m_main;
    QPushButton* m_button = nullptr;
    int m_clicks = 0;
};

TEST_F(WaitWindowTest, ItShowsOnlyWhenTheOperationIsInItsFirstHalfAfter500Ms) {
    struct Case {
        int position;
        bool finishFirst;
        bool shown;
    };
    // Each case holds the position, whether Finish comes before the timer, and the expected
    // visibility: 0 and 50 show and 51 does not, so the limit is position 50; position 10 does not
    // show when Finish came first.
    const Case cases[] = {{0, false, true}, {50, false, true}, {51, false, false}, {10, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TfrmWait wait;
        EXPECT_EQ(wait.windowTitle(), "Please Wait...");
        EXPECT_EQ(wait.Text(), "Wait...");
        wait.Start(QStringLiteral("Repairing Database..."));
        EXPECT_TRUE(wait.ShowTimer().isActive());
        EXPECT_TRUE(wait.ShowTimer().isSingleShot());
        EXPECT_EQ(wait.ShowTimer().interval(), 500);
        EXPECT_FALSE(wait.isVisible());
        wait.SetPosition(c.position);
        if (c.finishFirst) wait.Finish();
        // The timer's handler is called directly so the test need not wait 500 ms; after that the
        // single-shot timer is no longer active, whether or not the window showed.
        wait.ShowTimerFired();
        EXPECT_FALSE(wait.ShowTimer().isActive());
        EXPECT_EQ(wait.Shown(), c.shown);
        EXPECT_EQ(wait.isVisible(), c.shown);
        // Start sets the label text even in cases where the window never shows.
        EXPECT_EQ(test::FindChild<QLabel>(wait, "WaitLabel").text(), "Repairing Database...");
        wait.Finish();
        EXPECT_FALSE(wait.isVisible());
        EXPECT_TRUE(wait.Finished());
    }
}

// At position 70 the window never shows, yet the click is dropped while m_main stays enabled, so
// input is held back by dropping events, not by disabling the window.
TEST_F(WaitWindowTest, TheOtherWindowsTakeNoInputFromStartToFinish) {
    Click();
    EXPECT_EQ(m_clicks, 1);
    TfrmWait wait;
    wait.Start(QStringLiteral("Changing Database Password..."));
    wait.SetPosition(70);
    // Position 70 is past 50, the limit shown by the cases above, so ShowTimerFired leaves the
    // window hidden.
    wait.ShowTimerFired();  // not shown: past half-way
    ASSERT_FALSE(wait.Shown());
    Click();
    EXPECT_EQ(m_clicks, 1) << "a click reached the main window while the operation ran";
    EXPECT_TRUE(m_main.isEnabled());
    wait.Finish();
    Click();
    EXPECT_EQ(m_clicks, 2);
}

// Once the window shows, m_main is disabled while the wait window itself stays enabled and on top;
// Finish enables m_main again.
TEST_F(WaitWindowTest, WhileShownTheOtherWindowsAreDisabledAndComeBackAfter) {
    TfrmWait wait;
    wait.Start(QStringLiteral("Repairing Database..."));
    wait.ShowTimerFired();
    ASSERT_TRUE(wait.Shown());
    EXPECT_FALSE(m_main.isEnabled());
    EXPECT_TRUE(wait.isEnabled());
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    wait.Finish();
    EXPECT_TRUE(m_main.isEnabled());
}

// Made for the main window, as the engine's windows make it: the main window is disabled, Abort is not.
TEST_F(WaitWindowTest, AWindowMadeForTheMainWindowKeepsAbortClickable) {
    TfrmWait wait(&m_main);
    wait.Start(QStringLiteral("Repairing Database..."));
    wait.ShowTimerFired();
    ASSERT_TRUE(wait.Shown());
    EXPECT_FALSE(m_main.isEnabled());
    auto& abort = test::FindChild<QPushButton>(wait, "AbortButton");
    EXPECT_TRUE(abort.isEnabled());
    // A real mouse event is used so the click goes through the same input handling that holds back
    // m_main.
    QTest::mouseClick(&abort, Qt::LeftButton);
    EXPECT_TRUE(wait.Aborted());
    wait.Finish();
    EXPECT_TRUE(m_main.isEnabled());
}

TEST_F(WaitWindowTest, AbortAndEscapeAskTheOperationToStop) {
    TfrmWait wait;
    wait.Start(QStringLiteral("Repairing Database..."));
    wait.ShowTimerFired();
    EXPECT_FALSE(wait.Aborted());
    test::FindChild<QPushButton>(wait, "AbortButton").click();
    EXPECT_TRUE(wait.Aborted());
    // Start clears the Aborted flag, so a window can be used again for a new operation.
    wait.Start(QStringLiteral("again"));
    EXPECT_FALSE(wait.Aborted());
    QTest::keyClick(&wait, Qt::Key_Escape);
    EXPECT_TRUE(wait.Aborted());
    // Escape only sets Aborted; the window stays until Finish.
    EXPECT_TRUE(wait.isVisible()) << "Escape stops the operation, not the window";
    wait.Finish();
}

// Background Mode hides the window and minimises m_main without disabling it.
TEST_F(WaitWindowTest, BackgroundModeMinimisesTheProgramUntilTheUserRestoresIt) {
    TfrmWait wait;
    wait.Start(QStringLiteral("Repairing Database..."));
    wait.SetPosition(20);
    wait.ShowTimerFired();
    test::FindChild<QPushButton>(wait, "BackgroundModeButton").click();
    EXPECT_FALSE(wait.isVisible());
    EXPECT_TRUE(wait.InBackground());
    EXPECT_TRUE(m_main.isMinimized());
    EXPECT_TRUE(m_main.isEnabled());

    // Restoring m_main and handling its events is what brings the window out of background mode
    // and re-arms its show timer.
    m_main.showNormal();
    QApplication::processEvents();
    // Restored: the window starts again with its text, and shows when its timer finds it in time.
    EXPECT_FALSE(wait.InBackground());
    EXPECT_TRUE(wait.ShowTimer().isActive());
    EXPECT_EQ(wait.Text(), "Repairing Database...");
    wait.ShowTimerFired();
    EXPECT_TRUE(wait.Shown());

    test::FindChild<QPushButton>(wait, "BackgroundModeButton").click();
    ASSERT_TRUE(m_main.isMinimized());
    wait.Finish();
    // Finish also restores a program left minimised by Background Mode.
    EXPECT_FALSE(m_main.isMinimized()) << "Finish restores the program";
    EXPECT_TRUE(m_main.isEnabled());
}

// A repair of a component that is not silent works the window through the installed engine windows;
// Abort pressed during it stops the repair and leaves the store.
TEST_F(WaitWindowTest, ARepairShowsItsProgressAndStopsOnAbort) {
    // A store with one integer table of 200 rows is built in memory; it is closed at the end of
    // the block so the repair can open the file.
    std::unique_ptr<quorvane::FileSystem> fs = quorvane::NewMemoryFileSystem();
    quorvane::StoreCreateOptions create;
    quorvane::Store::CreateFile(*fs, "/wait.abs", create);
    {
        quorvane::StoreOpenOptions open;
        auto store = quorvane::Store::Open(*fs, "/wait.abs", open);
        quorvane::TableSchema schema;
        quorvane::FieldDef no;
        no.name = "No";
        no.type = quorvane::FieldType::kInteger;
        schema.fields = {no};
        store->CreateTable("T", schema);
        auto table = store->OpenTable("T");
        for (int i = 0; i < 200; ++i) {
            quorvane::Record record(1);
            record[0] = quorvane::Value::Integer(i);
            table->Insert(record);
        }
    }
    QtEngineWindows windows(&m_main);
    // While `installed` exists, the database's repair works through `windows`, which create their
    // wait windows for m_main.
    EngineWindowsInstalled installed(windows);
    quorvane::TABSDatabase database;
    database.SetDatabaseName("WaitWindowTest");
    database.SetFileSystem(*fs);
    database.SetDatabaseFileName("/wait.abs");
    database.SetSilentMode(false);

    int progressCalls = 0;
    std::string errorText;
    // A first repair without interference must succeed and leave no wait window behind.
    ASSERT_TRUE(database.RepairDatabase(errorText)) << errorText;
    EXPECT_EQ(windows.WaitWindow(), nullptr) << "the window goes at the end";

    // A zero-interval single shot runs only when events are next handled, which here is during the
    // second repair, so it finds the wait window open and presses Abort; progressCalls shows it
    // ran exactly once.
    QTimer::singleShot(0, [&] {
        ++progressCalls;
        // ASSERT_NE inside the lambda leaves only the lambda, not the test.
        ASSERT_NE(windows.WaitWindow(), nullptr);
        EXPECT_EQ(windows.WaitWindow()->Text(), "Repairing Database...");
        windows.WaitWindow()->AbortClick();
    });
    EXPECT_FALSE(database.RepairDatabase(errorText));
    EXPECT_EQ(progressCalls, 1);
    // An aborted repair fails with this text at the end of errorText and leaves no temporary file
    // beside the store.
    EXPECT_TRUE(errorText.ends_with("Terminated by User.\r\n")) << errorText;
    EXPECT_FALSE(fs->Exists("/wait.abs.tmp"));
    EXPECT_TRUE(m_main.isEnabled());
    // m_clicks was still 0 here, so reaching 1 shows that input to m_main works again after the
    // repair.
    Click();
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(WaitWindowTest, TheInputBlockerDropsInputOnlyForItsWindows) {
    QWidget other;
    auto* otherButton = new QPushButton(QStringLiteral("Other"), &other);
    int otherClicks = 0;
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    other.show();
    {
        // The blocker covers only m_main: within this scope its mouse, key and close events are
        // dropped, while `other` still gets its click.
        InputBlocker blocker({&m_main});
        Click();
        QTest::mouseClick(otherButton, Qt::LeftButton);
        QTest::keyClick(m_button, Qt::Key_Space);
        EXPECT_FALSE(m_main.close()) << "a close request is dropped too";
        EXPECT_TRUE(m_main.isVisible());
    }
    EXPECT_EQ(m_clicks, 0);
    EXPECT_EQ(otherClicks, 1);
    Click();
    EXPECT_EQ(m_clicks, 1);
    // IsUserInput tells input event types from others such as Paint and Timer, which must still
    // pass so blocked windows keep painting and timing.
    EXPECT_TRUE(InputBlocker::IsUserInput(QEvent::MouseButtonPress));
    EXPECT_FALSE(InputBlocker::IsUserInput(QEvent::Paint));
    EXPECT_FALSE(InputBlocker::IsUserInput(QEvent::Timer));
}

}  // namespace
}  // namespace hadr::ui
