// Editors bound to a dataset's fields: what they show as the record moves, when typed text reaches the
// field, the edit state the first keystroke opens, and a value the field refuses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "store/common/Dates.h"
#include "tests/support/store/ComponentsFixture.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/DataAwareEditors.h"

namespace hadr::ui {
namespace {

using quorvane::TABSTable;

class DataAwareEditorsTest : public quorvane::test::ComponentsFixture {
protected:
    DataAwareEditorsTest() {
        Database("Db");
        CreatePeople("Db");
        m_table = &Table("Db", "People", "ByName");
        AddPerson(*m_table, "Ada", 36, quorvane::DayNumberFromCivil(1815, 12, 10), true, "first\r\nsecond");
        AddPerson(*m_table, "Bob", 40, std::nullopt, false);
        m_table->First();
        m_editors.BindLine(&m_name, "Name");
        m_editors.BindLine(&m_born, "Born");
        m_editors.BindCheck(&m_active, "Active");
        m_editors.BindMemo(&m_notes, "Notes");
        m_editors.BindCombo(&m_kind, "Kind");  // a field People lacks
        m_editors.SetErrorSink([this](const std::string& text) { m_errors.push_back(text); });
        m_editors.SetDataSet(m_table);
    }
    ~DataAwareEditorsTest() override { m_editors.SetDataSet(nullptr); }

    // Types into a line edit as the keyboard would, without leaving it.
    static void Type(QLineEdit& editor, const char* text) {
        editor.selectAll();
        QTest::keyClicks(&editor, text);
    }

    test::TestApplicationFirst m_application;
    TABSTable* m_table = nullptr;
    QLineEdit m_name, m_born;
    QCheckBox m_active;
    QPlainTextEdit m_notes;
    QComboBox m_kind;
    DataAwareEditors m_editors;
    std::vector<std::string> m_errors;
};

TEST_F(DataAwareEditorsTest, EditorsShowTheCurrentRecordAndFollowIt) {
    EXPECT_EQ(m_name.text(), "Ada");
    EXPECT_EQ(m_born.text(), "12/10/1815");
    EXPECT_TRUE(m_active.isChecked());
    EXPECT_EQ(m_notes.toPlainText(), "first\nsecond");
    EXPECT_FALSE(m_kind.isEnabled());  // no such field
    EXPECT_TRUE(m_name.isEnabled());

    m_table->Next();
    EXPECT_EQ(m_name.text(), "Bob");
    EXPECT_EQ(m_born.text(), "");  // null
    EXPECT_FALSE(m_active.isChecked());
    EXPECT_EQ(m_notes.toPlainText(), "");

    // A change made by someone else shows at once.
    m_table->Edit();
    m_table->FieldByName("Name").SetAsString("Bobby");
    EXPECT_EQ(m_name.text(), "Bobby");
    m_table->Cancel();

    m_table->Close();
    EXPECT_EQ(m_name.text(), "");
    EXPECT_FALSE(m_name.isEnabled());
}

TEST_F(DataAwareEditorsTest, TheFirstKeystrokeEditsAndLeavingTheLineAssigns) {
    Type(m_name, "Ann");
    EXPECT_EQ(m_table->State(), quorvane::dsEdit);
    EXPECT_EQ(m_table->FieldByName("Name").AsString(), "Ada");  // not yet: the line is still being typed in
    emit m_name.editingFinished();
    EXPECT_EQ(m_table->FieldByName("Name").AsString(), "Ann");
    m_table->Post();
    EXPECT_EQ(m_table->FieldByName("Name").AsString(), "Ann");
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(DataAwareEditorsTest, CommitEditsAssignsOnlyWhatWasTyped) {
    Type(m_born, "1/2/1990");
    m_table->FieldByName("Age").SetAsInteger(99);  // another writer of the record, not an editor
    m_editors.CommitEdits();
    EXPECT_EQ(m_table->FieldByName("Born").AsDate(), quorvane::DayNumberFromCivil(1990, 1, 2));
    EXPECT_EQ(m_table->FieldByName("Name").AsString(), "Ada");
    EXPECT_EQ(m_table->FieldByName("Age").AsInteger(), 99);
}

TEST_F(DataAwareEditorsTest, ChecksAndMemosAssignAsTheyChange) {
    m_active.click();
    EXPECT_EQ(m_table->State(), quorvane::dsEdit);
    EXPECT_FALSE(m_table->FieldByName("Active").AsBoolean());
    m_notes.setPlainText("one\ntwo");
    EXPECT_EQ(m_table->FieldByName("Notes").AsString(), "one\r\ntwo");
}

// The continuation banner ends in LF CR: shown as one break, and stored back as it was when the user
// types elsewhere (two breaks and CR LF CR LF would change the raw data's length).
TEST_F(DataAwareEditorsTest, MemoLineBreaksStayAsStored) {
    m_table->Edit();
    m_table->FieldByName("Notes").SetAsString("[00123-SEC-08]  * CONTINUED from primary: Ada\n\r");
    m_table->Post();
    EXPECT_EQ(m_notes.toPlainText(), "[00123-SEC-08]  * CONTINUED from primary: Ada\n");
    EXPECT_EQ(m_notes.blockCount(), 2);
    m_notes.moveCursor(QTextCursor::End);
    QTest::keyClicks(&m_notes, "raw");
    QTest::keyClick(&m_notes, Qt::Key_Return);
    QTest::keyClicks(&m_notes, QStringLiteral("data") + QChar(0xA0) + QStringLiteral("end"));
    EXPECT_EQ(m_table->FieldByName("Notes").AsString(),
              "[00123-SEC-08]  * CONTINUED from primary: Ada\n\rraw\r\ndata\xa0"
              "end");
}

TEST_F(DataAwareEditorsTest, ARefusedValueIsReportedAndTheRecordKeepsItsValue) {
    Type(m_born, "not a date");
    m_editors.CommitEdits();
    EXPECT_EQ(m_errors, std::vector<std::string>{"'not a date' is not a valid date"});
    EXPECT_EQ(m_born.text(), "12/10/1815");
    EXPECT_EQ(m_table->FieldByName("Born").AsDate(), quorvane::DayNumberFromCivil(1815, 12, 10));
}

}  // namespace
}  // namespace hadr::ui
