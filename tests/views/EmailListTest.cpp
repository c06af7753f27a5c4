// The referrer e-mail list: SyncEmailList's candidates, its comparison in capitals without blanks, the
// quick-count guard, a closed dictionary, and the panel's commands.
#include <gtest/gtest.h>

#include "tests/views/ViewStoreFixture.h"
#include "views/EmailList.h"

namespace hadr::test {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class EmailListTest : public ViewStoreFixture {
protected:
    void AddPair(const std::string& referrer, const std::string& address) {
        AddRecord({{"REFERRER", referrer}, {"ReferrerEmail", address}});
    }
    void AddListRow(const std::string& referrer, const std::string& address) {
        quorvane::TABSTable& list = m_data->EMailTable;
        list.Append();
        list.FieldByName("REFERRER").SetAsString(referrer);
        list.FieldByName("ReferrerEmail").SetAsString(address);
        list.Post();
    }
};

TEST_F(EmailListTest, AddsPairsWhoseAddressHoldsTheSurname) {
    AddPair("Doe, Jane", "jane.doe@example.org");
    AddPair("Jane Doe", "jane.doe@example.org");  // no comma: no surname key
    AddPair("Roe, Ann", "ann@example.org");       // the address lacks ROE
    AddPair(", Nobody", "nobody@example.org");    // an empty surname key is never found
    AddPair("Smith, Al", "");                     // no address: not a pair of the query
    EXPECT_EQ(SyncEmailList(*m_data), 1);
    EXPECT_EQ(EmailRows(), (Rows{{"Doe, Jane", "jane.doe@example.org"}}));
    EXPECT_EQ(m_data->EMailTable.IndexName(), "Referrer");
}

TEST_F(EmailListTest, APairListedInOtherCaseOrWithBlanksIsNotAddedAgain) {
    AddListRow("  DOE, JANE ", " JANE.DOE@EXAMPLE.ORG ");
    AddPair("Doe, Jane", "jane.doe@example.org");
    AddPair("Roe, Ann", "ann.roe@example.org");
    EXPECT_EQ(SyncEmailList(*m_data), 1);
    EXPECT_EQ(EmailRows(), (Rows{{"  DOE, JANE ", " JANE.DOE@EXAMPLE.ORG "}, {"Roe, Ann", "ann.roe@example.org"}}));
    // The same pair twice in the register in other letter case is added once.
    AddPair("Poe, Ed", "ed.poe@example.org");
    AddPair("POE, ED", "ED.POE@EXAMPLE.ORG");
    EXPECT_EQ(SyncEmailList(*m_data), 1);
    EXPECT_EQ(m_data->EMailTable.RecordCount(), 3);
    // Nothing new: nothing added on the next refresh either.
    EXPECT_EQ(SyncEmailList(*m_data), 0);
}

TEST_F(EmailListTest, AListWithAsManyRowsAsPairsIsLeftAlone) {
    AddListRow("Hand, Entered", "hand@example.org");
    AddPair("Doe, Jane", "jane.doe@example.org");
    EXPECT_EQ(SyncEmailList(*m_data), 0);
    EXPECT_EQ(m_data->EMailTable.RecordCount(), 1);
}

TEST_F(EmailListTest, NothingHappensWhileTheDictionaryIsClosed) {
    AddPair("Doe, Jane", "jane.doe@example.org");
    m_data->ExternalDict.Close();
    EXPECT_EQ(SyncEmailList(*m_data), 0);
    EXPECT_NO_THROW(m_view->RefreshPickLists());
}

TEST_F(EmailListTest, ThePickListRefreshSyncsTheListFirst) {
    AddPair("Doe, Jane", "jane.doe@example.org");
    m_view->RefreshPickLists();
    EXPECT_EQ(EmailRows(), (Rows{{"Doe, Jane", "jane.doe@example.org"}}));
}

TEST_F(EmailListTest, PanelCommands) {
    AddListRow("Doe, Jane", "jane.doe@example.org");
    AddEmailRow(*m_data);
    quorvane::TABSTable& list = m_data->EMailTable;
    list.FieldByName("REFERRER").SetAsString("Added, Row");
    SaveEmailRow(*m_data);
    EXPECT_EQ(list.RecordCount(), 2);
    EXPECT_EQ(list.FieldByName("REFERRER").AsString(), "Added, Row");
    list.Edit();
    list.FieldByName("ReferrerEmail").SetAsString("added@example.org");
    SaveEmailRow(*m_data);
    DeleteEmailRow(*m_data);
    EXPECT_EQ(EmailRows(), (Rows{{"Doe, Jane", "jane.doe@example.org"}}));
    // Delete right after Add drops the new row.
    AddEmailRow(*m_data);
    DeleteEmailRow(*m_data);
    EXPECT_EQ(list.RecordCount(), 1);
}

TEST_F(EmailListTest, ARowCopiedIntoTheCurrentRecord) {
    const int recno = AddRecord({{"REFERRER", "Old"}});
    AddListRow("Doe, Jane", "jane.doe@example.org");
    m_data->RegisterTable.First();
    EXPECT_TRUE(CopyEmailRowToRecord(*m_data));
    EXPECT_EQ(StoredText(recno, "REFERRER"), "Doe, Jane");
    EXPECT_EQ(StoredText(recno, "ReferrerEmail"), "jane.doe@example.org");
    DeleteEmailRow(*m_data);
    EXPECT_FALSE(CopyEmailRowToRecord(*m_data));
}

}  // namespace
}  // namespace hadr::test
