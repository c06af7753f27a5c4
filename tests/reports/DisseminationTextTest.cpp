// The dissemination text byte for byte: the example record, long referrers, empty stamps and dates,
// the file's name from the compact date, and a file written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "reports/DisseminationText.h"
#include "store/common/Dates.h"
#include "tests/support/register/RegisterStoreFixture.h"
#include "tests/support/store/TempDir.h"

namespace hadr {
namespace {

using quorvane::DayNumberFromCivil;

// Reads in binary mode so CRLF line ends compare byte for byte.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stamp and record number run together: 00017-PRIM-03 followed by 17 gives #00017-PRIM-0317.
// With no notify date set, the line reads 12/30/1899 and No. The disposition's own CRLF is kept,
// and the block ends with 55 dashes and three lines each holding one blank.
TEST(DisseminationTextTest, TheExampleRecordByteForByte) {
    DisseminationRecord record;
    record.referrer = "J Smith";
    record.referDate = DayNumberFromCivil(2008, 2, 24);
    record.sequenceStamp = "00017-PRIM-03";
    record.recno = 17;
    record.referrerId = "ID 9";
    record.subject = "A subject";
    record.disposition = "First line\r\nSecond line";
    // J Smith has seven characters, so 24 blanks pad the referrer to 31 columns before the three
    // blanks of the Refer Date label.
    const std::string expected = "Referrer: J Smith" + std::string(24, ' ') +
                                 "   Refer Date: 2/24/2008  (#00017-PRIM-0317)\r\n"
                                 "\r\n"
                                 "DEA Indiced Check Begin: Date Notified 12/30/1899 DEA Notified  No\r\n"
                                 "     Refer ID: ID 9\r\n"
                                 "      Subject: A subject\r\n"
                                 "First line\r\nSecond line\r\n"
                                 "DEA Indices Item CHECK END\r\n" +
                                 std::string(55, '-') + "\r\n \r\n \r\n \r\n";
    EXPECT_EQ(DisseminationBlock(record), expected);
}

TEST(DisseminationTextTest, BlanksAfterTheReferrerStampAndDistributed) {
    DisseminationRecord record;
    record.referrer = std::string(40, 'R');
    record.recno = 5;
    record.distributed = true;
    record.notifyDate = DayNumberFromCivil(2008, 3, 1);
    const std::string block = DisseminationBlock(record);
    // A 40-character referrer is neither cut nor padded: the label follows it at once.
    EXPECT_EQ(block.substr(0, 10 + 40 + 15), "Referrer: " + std::string(40, 'R') + "   Refer Date: ");
    EXPECT_NE(block.find("(#5)\r\n"), std::string::npos);  // an empty stamp: the number right after "(#"
    EXPECT_NE(block.find("Date Notified 3/1/2008 DEA Notified Yes\r\n"), std::string::npos);
    // The referrer field is 31 wide. An empty referrer gives 31 blanks plus the label's 3, of
    // which 33 are checked. Thirty x's take one blank of padding plus the 3.
    record.referrer = "";
    EXPECT_EQ(DisseminationBlock(record).substr(0, 10 + 30 + 3), "Referrer: " + std::string(33, ' '));
    record.referrer = std::string(30, 'x');
    EXPECT_EQ(DisseminationBlock(record).substr(0, 10 + 30 + 4), "Referrer: " + std::string(30, 'x') + "    ");
}

// Only a real MMDDYYYY date names the file. Empty or short text, month 13, February 30 and slashed
// text all fall back to today, 02242008.
TEST(DisseminationTextTest, TheFileNameTakesOnlyAValidCompactDate) {
    const int32_t today = DayNumberFromCivil(2008, 2, 24);
    EXPECT_EQ(DisseminationFileName("12112008", today), "DISM12112008.txt");
    for (const char* bad : {"", "1211200", "13012008", "02302008", "12/1/208", "ab/cd/ef"})
        EXPECT_EQ(DisseminationFileName(bad, today), "DISM02242008.txt") << bad;
}

class DisseminationFileTest : public test::RegisterStoreFixture {};

// The old file of 100000 x's must vanish entirely. Rows follow the Referrer index, so A comes
// first though added second. A Latin-1 é is written as UTF-8, and the folder ends up holding only
// the final file.
TEST_F(DisseminationFileTest, TheViewIsWrittenInOrderAndReplacesTheFileWhole) {
    quorvane::test::TempDir folder;
    const std::string path = std::string(folder.Path()) + "/DISM02242008.txt";
    {
        std::ofstream old(path);
        old << std::string(100000, 'x');
    }
    AddRecord({{"REFERRER", "B"}, {"REFERDATE", "2/24/2008"}, {"DayChkSq", "00001-PRIM-01"}, {"DISPOS", "caf\xE9"}});
    AddRecord({{"REFERRER", "A"}, {"REFERDATE", "2/23/2008"}});
    m_data->RegisterTable.SetIndexName("Referrer");
    const int count = WriteDisseminationText(m_data->RegisterTable, path);
    EXPECT_EQ(count, 2);
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find('x'), std::string::npos);
    EXPECT_EQ(text.find("Referrer: A"), 0u);
    EXPECT_NE(text.find("Referrer: B"), std::string::npos);
    EXPECT_NE(text.find("caf\xC3\xA9\r\n"), std::string::npos);  // UTF-8
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
              1);

    // A filter matching nothing writes an empty file and returns zero. A missing folder throws
    // std::system_error.
    m_data->RegisterTable.SetFilter("REFERRER = 'Nobody'");
    m_data->RegisterTable.SetFiltered(true);
    EXPECT_EQ(WriteDisseminationText(m_data->RegisterTable, path), 0);
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_THROW(WriteDisseminationText(m_data->RegisterTable, std::string(folder.Path()) + "/no/such/DISM.txt"),
                 std::system_error);
}

}  // namespace
}  // namespace hadr
