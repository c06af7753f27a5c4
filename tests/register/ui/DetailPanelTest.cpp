// The Detail panel on its own, over a register table in memory: an editor of the right kind for every
// register field, named after it; what it shows; the edits it hands to the record; the defaults panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "register/StoreSchema.h"
#include "register/ui/DetailPanel.h"
#include "store/common/Dates.h"
#include "store/file/Store.h"
#include "tests/support/store/ComponentsFixture.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"

namespace hadr::ui {
namespace {

using quorvane::TABSTable;

// m_application is declared before m_panel, so it is built first and outlives the panel, as Qt
// needs an application object before any widget exists; the panel starts with no data set.
class DetailPanelTest : public quorvane::test::ComponentsFixture {
protected:
    // A Ledgra table in the register (or library) layout holding one record.
    TABSTable& Register(const quorvane::TableSchema& schema) {
        quorvane::TABSDatabase& database = Database("Reg");
        // The database is opened before the table is created in its store; the single appended and
        // posted record gets RECNO 1, which the editor later shows.
        database.Open();
        database.GetStore().CreateTable(kLedgraTable, schema);
        TABSTable& table = Table("Reg", kLedgraTable);
        table.Append();
        table.FieldByName("REFERRER").SetAsString("Moreau, Ines");
        table.FieldByName("REFERDATE").SetAsDate(quorvane::DayNumberFromCivil(2008, 2, 20));
        table.FieldByName("ASSESSED").SetAsString("DARTS");
        table.FieldByName("SIGNI").SetAsBoolean(true);
        // Stored with CRLF, shown in the memo editor with LF only.
        table.FieldByName("MemHold").SetAsString("line one\r\nline two");
        table.Post();
        return table;
    }

    template <typename T>
    T& Editor(const char* name) {
        // Looks the editor up by object name; the tests treat a throw as a missing editor.
        return test::FindChild<T>(m_panel, name);
    }

    test::TestApplicationFirst m_application;
    DetailPanel m_panel;
    std::vector<std::string> m_errors;
};

TEST_F(DetailPanelTest, EveryRegisterFieldHasAnEditorOfItsKindNamedAfterIt) {
    const char* lines[] = {"REFERDATE", "DISPNOTIFI", "DayChkSq",      "DayChkNo", "RECNO",
                           "REFERRER",  "REFERRERID", "ReferrerEmail", "REFERSUB", "Source",
                           "VITAL#",    "DupMark",    "DEACaseAgent"};
    for (const char* name : lines) EXPECT_NO_THROW(Editor<QLineEdit>(name)) << name;
    // RECNO is an auto-increment field, so its editor is read-only while ordinary text fields stay
    // editable.
    EXPECT_TRUE(Editor<QLineEdit>("RECNO").isReadOnly());
    EXPECT_FALSE(Editor<QLineEdit>("REFERRER").isReadOnly());
    for (const char* name : {"AddRefer", "SIGNI", "CheckThis", "LibOut", "ImportIn", "DEANotified"})
        EXPECT_NO_THROW(Editor<QCheckBox>(name)) << name;
    for (const char* name : {"DISPOS", "MemHold"}) EXPECT_NO_THROW(Editor<QPlainTextEdit>(name)) << name;
    QStringList memoTitles;
    // The two memos sit in group boxes titled EVALUATION and RAW DATA; only the titles are
    // checked, not which memo each holds.
    for (QGroupBox* box : m_panel.findChildren<QGroupBox*>()) memoTitles << box->title();
    EXPECT_TRUE(memoTitles.contains("EVALUATION") && memoTitles.contains("RAW DATA"))
        << memoTitles.join(", ").toStdString();

    QComboBox& type = Editor<QComboBox>("ASSESSED");
    EXPECT_TRUE(type.isEditable());
    QStringList types;
    for (int i = 0; i < type.count(); ++i) types << type.itemText(i);
    // Same entries and order as AssessedTypes.
    EXPECT_EQ(types,
              QStringList({"Valkyrie", "CRIMPAT", "Case Support", "NARCINT", "Surveillance", "DARTS", "HIDTA", "DEA"}));
}

TEST_F(DetailPanelTest, ShowsTheRecordAndHandsEditsToIt) {
    TABSTable& table = Register(LedgraRegisterSchema());
    m_panel.SetErrorSink([this](const std::string& text) { m_errors.push_back(text); });
    m_panel.SetDataSet(&table);
    EXPECT_EQ(Editor<QLineEdit>("REFERRER").text(), "Moreau, Ines");
    // Dates show as month/day/year without leading zeros.
    EXPECT_EQ(Editor<QLineEdit>("REFERDATE").text(), "2/20/2008");
    EXPECT_EQ(Editor<QLineEdit>("RECNO").text(), "1");
    EXPECT_EQ(Editor<QComboBox>("ASSESSED").currentText(), "DARTS");
    EXPECT_TRUE(Editor<QCheckBox>("SIGNI").isChecked());
    EXPECT_EQ(Editor<QPlainTextEdit>("MemHold").toPlainText(), "line one\nline two");

    QLineEdit& subject = Editor<QLineEdit>("REFERSUB");
    // Typing alone puts the table into edit; CommitEdits hands the text to the field.
    QTest::keyClicks(&subject, "Typed here");
    EXPECT_EQ(table.State(), quorvane::dsEdit);
    m_panel.CommitEdits();
    EXPECT_EQ(table.FieldByName("REFERSUB").AsString(), "Typed here");

    QLineEdit& start = Editor<QLineEdit>("REFERDATE");
    start.selectAll();
    QTest::keyClicks(&start, "31/31/2008");
    // An invalid date goes to the error sink as one message and the editor falls back to the
    // stored date.
    m_panel.CommitEdits();
    EXPECT_EQ(m_errors, std::vector<std::string>{"'31/31/2008' is not a valid date"});
    EXPECT_EQ(start.text(), "2/20/2008");
    m_panel.SetDataSet(nullptr);
}

TEST_F(DetailPanelTest, AFieldTheTableLacksLeavesItsEditorDisabled) {
    TABSTable& library = Register(LedgraLibrarySchema());  // no DupMark
    m_panel.SetDataSet(&library);
    // The library layout has no DupMark field, so its editor is disabled while the others stay
    // enabled.
    EXPECT_FALSE(Editor<QLineEdit>("DupMark").isEnabled());
    EXPECT_TRUE(Editor<QLineEdit>("REFERRER").isEnabled());
    // Detaching the data set empties the editors.
    m_panel.SetDataSet(nullptr);
    EXPECT_EQ(Editor<QLineEdit>("REFERRER").text(), "");
}

}  // namespace
}  // namespace hadr::ui
