// Start-up with the shell's own register view attached: the saved filter category re-applied when the
// desktop is saved, the pick lists refreshed (the e-mail list synchronised), the order of every start.
#include <gtest/gtest.h>

#include "store/common/Dates.h"
#include "tests/support/app/AppStoresFixture.h"

namespace hadr::test {
namespace {

using quorvane::DayNumberFromCivil;
using quorvane::TABSTable;

class RecordingObserver : public RegisterViewObserver {
public:
    void CaptionsChanged(const FilterCaptions& c) override { captions.push_back(c); }
    void PickListsChanged(const PickLists& l) override { lists.push_back(l); }
    std::vector<FilterCaptions> captions;
    std::vector<PickLists> lists;
};

class ViewRestoreTest : public AppStoresFixture {
protected:
    ViewRestoreTest() {
        m_clock.Set(DayNumberFromCivil(2008, 2, 24));
        Install(m_programFolder.Path(), kAppPassword, 40, DayNumberFromCivil(2008, 2, 20));
        AdmitMachine(ConfigPath(), kAppPassword);
    }
    void SaveDesktop(int filterCategory) {
        EditSettings(ConfigPath(), kAppPassword, [&](TABSTable& row) {
            row.FieldByName("RestoreSet").SetAsString("YES");
            row.FieldByName("FILTERCAT").SetAsInteger(filterCategory);
        });
    }
    StartupOutcome Start() {
        ApplicationShell& shell = NewShell();
        shell.Attach(m_parts->window, shell.View(),
                     {&m_parts->services, &m_parts->detail, &m_parts->admin, &m_parts->library});
        shell.View().AddObserver(&m_shown);
        m_ui.AnswerNextPrompt(kAppPassword);
        return shell.RunStartup();
    }
    int Visible() {
        int count = 0;
        TABSTable& table = m_data->RegisterTable;
        for (table.First(); !table.Eof(); table.Next()) ++count;
        return count;
    }
    void TearDown() override {
        if (m_shell) m_shell->View().RemoveObserver(&m_shown);
    }

    RecordingObserver m_shown;
};

TEST_F(ViewRestoreTest, AFlagCategoryFiltersAsBefore) {
    SaveDesktop(3);
    ASSERT_EQ(Start(), StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());
    TABSTable& table = m_data->RegisterTable;
    EXPECT_TRUE(table.Filtered());
    EXPECT_EQ(table.Filter(), "SIGNI = True");
    EXPECT_EQ(m_shell->View().Captions().services, "Secondary Item");
    EXPECT_EQ(table.IndexName(), "ReferDate");
    int secondary = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        EXPECT_TRUE(table.FieldByName("SIGNI").AsBoolean());
        ++secondary;
    }
    EXPECT_EQ(m_parts->window.workCount, secondary);
    EXPECT_EQ(m_shell->View().WorkCount(), secondary);
    // Once the first screen has shown, the pick lists fill and the e-mail list takes the register's pairs
    // whose address holds the surname.
    EXPECT_TRUE(m_shown.lists.empty());
    m_shell->OpenDeferredLists();
    ASSERT_FALSE(m_shown.lists.empty());
    EXPECT_FALSE(m_shown.lists.back().sources.empty());
    EXPECT_FALSE(m_shown.lists.back().referrers.empty());
    EXPECT_GT(m_data->EMailTable.RecordCount(), 0);
}

TEST_F(ViewRestoreTest, ARestoredValueCategoryMatchesEmptyValues) {
    // The category's value is not saved: a restored referrer filter shows the records without one.
    SaveDesktop(2);
    ASSERT_EQ(Start(), StartupOutcome::kNormal);
    EXPECT_EQ(m_data->RegisterTable.Filter(), "REFERRER = ''");
    EXPECT_EQ(Visible(), 0);
    EXPECT_EQ(m_shell->View().Captions().services, "Referrer: ");
}

TEST_F(ViewRestoreTest, NoFilterOrNoRestore) {
    SaveDesktop(7);
    ASSERT_EQ(Start(), StartupOutcome::kNormal);
    EXPECT_FALSE(m_data->RegisterTable.Filtered());
    EXPECT_EQ(Visible(), 40);
    EXPECT_TRUE(m_shown.captions.empty() || m_shown.captions.back() == FilterCaptions{});

    EditSettings(ConfigPath(), kAppPassword, [](TABSTable& row) {
        row.FieldByName("RestoreSet").SetAsString("No");
        row.FieldByName("FILTERCAT").SetAsInteger(3);
    });
    ASSERT_EQ(Start(), StartupOutcome::kNormal);
    EXPECT_FALSE(m_data->RegisterTable.Filtered());
}

}  // namespace
}  // namespace hadr::test
