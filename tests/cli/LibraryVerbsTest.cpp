// The library verbs (lib-list, lib-create, lib-add, lib-delete, lib-export, lib-import, dict-merge), run
// in this process on data folders on disk (library names, links and renames are the file system's
// business) with today pinned.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/Cli.h"
#include "cli/Csv.h"
#include "register/Installation.h"
#include "store/common/Dates.h"
#include "tests/cli/CliProcess.h"

namespace hadr::cli {
namespace {

using Table = std::vector<std::vector<std::string>>;

// Install day and today are pinned, so lib-list's DateSet reads 2/24/2008.
const int32_t kInstallDay = quorvane::DayNumberFromCivil(2008, 2, 20);
const int32_t kToday = quorvane::DayNumberFromCivil(2008, 2, 24);

// Two installations on the real file system, inside a temporary folder, each with its own
// password. This lets the tests cross from one installation to the other.
class LibraryVerbsTest : public ::testing::Test {
protected:
    // m_temp is declared before m_dir and m_other, so it is built first. Both initialisers use it,
    // so moving the declarations would break them.
    LibraryVerbsTest() : m_dir(m_temp / "data"), m_other(m_temp / "other") {
        std::filesystem::create_directories(m_dir);
        std::filesystem::create_directories(m_other);
        InstallStores(m_dir, "pw", 0, kInstallDay);
        InstallStores(m_other, "other-pw", 0, kInstallDay);
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    // Runs a verb in this process with the default password "pw" and today pinned.
    Run Cli(std::vector<std::string> args, const std::string& password = "pw") {
        std::ostringstream out, err;
        CommandIo io{out, err, quorvane::FileSystem::Default(), password, nullptr, kToday};
        const int status = RunCli(args, io);
        return {status, out.str(), err.str()};
    }
    Table Cells(const std::string& text) {
        Table cells;
        for (const CsvRow& row : ParseCsv(text)) cells.push_back(row.cells);
        return cells;
    }
    // Adds one record without a stamp, with one --set per field=value. The ASSERT ends only this
    // helper, not the calling test.
    void Add(const std::string& dir, const std::vector<std::string>& sets, const std::string& password = "pw") {
        std::vector<std::string> args = {"add", dir, "--no-stamp"};
        for (const std::string& set : sets) {
            args.push_back("--set");
            args.push_back(set);
        }
        const Run run = Cli(args, password);
        ASSERT_EQ(run.status, kExitOk) << run.err;
    }
    // Lists one field through the RecSeq index and drops the header row. The column must be the
    // first cell of each row.
    std::vector<std::string> Column(const std::string& dir, const std::string& field,
                                    const std::string& password = "pw") {
        const Run run = Cli({"view", dir, "--index", "RecSeq", "--fields", field}, password);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        std::vector<std::string> values;
        const Table cells = Cells(run.out);
        for (size_t i = 1; i < cells.size(); ++i) values.push_back(cells[i][0]);
        return values;
    }
    // Reads the folder's activity log, where the export and import verbs record their counts.
    std::string Log(const std::string& dir) { return test::ReadAll(dir + "/HKActHistory.HKL"); }

    test::TempFolder m_temp;
    std::string m_dir;
    std::string m_other;
};

// lib-create builds the file name as name + "dLibrary.abs". A name that differs only in case
// counts as existing, and a name with a path part is refused without creating anything. A library
// from the other installation needs its own password. Deleting matches the path in any case,
// prints how many entries left the list, and keeps the file on disk.
TEST_F(LibraryVerbsTest, CreateAddListAndDelete) {
    Run run = Cli({"lib-create", m_dir, "March"});
    ASSERT_EQ(run.status, kExitOk) << run.out << run.err;
    EXPECT_EQ(run.out, m_dir + "/MarchdLibrary.abs\n");
    run = Cli({"lib-create", m_dir, "march"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "The library you intend to create: " + m_dir + "/marchdLibrary.abs already exists.\n");
    run = Cli({"lib-create", m_dir, "../escape"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "Invalid character in New Library file name.  Please rename.\n");
    EXPECT_FALSE(std::filesystem::exists(m_temp / "escapedLibrary.abs"));

    run = Cli({"lib-add", m_dir, m_other + "/LedgroDLIBRARY.abs"}, "pw");
    EXPECT_EQ(run.status, kExitRefused);  // the other installation's password is not ours
    run = Cli({"lib-add", m_dir, m_other + "/LedgroDLIBRARY.abs", "--library-password", "other-pw"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    run = Cli({"lib-add", m_dir, m_dir + "/LedgroD.abs"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "No Libary File Selected.\n");

    run = Cli({"lib-list", m_dir});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(Cells(run.out), (Table{{"Service", "UserName", "DateSet"},
                                     {m_dir + "/MarchdLibrary.abs", "March Library", "2/24/2008"},
                                     {m_other + "/LedgroDLIBRARY.abs", "Ledgro Library", "2/24/2008"}}));

    run = Cli({"lib-delete", m_dir, m_dir + "/MARCHDLIBRARY.ABS"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out, "1\n");
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/MarchdLibrary.abs"));
    EXPECT_EQ(Cli({"lib-delete", m_dir, "/nowhere/XdLibrary.abs"}).out, "0\n");
    // A size of 2 is the header plus the one library still listed.
    EXPECT_EQ(Cells(Cli({"lib-list", m_dir}).out).size(), 2u);
}

// Four records are added, three of them from Web and three in January. Export needs criteria. The
// date range plus source filter previews the two matching records, newest first. The --recno
// export marks records 3 and 1. --all --delete then exports and deletes only the other two, so 3
// and 1 remain. A second --all finds 0. An unknown record number or a missing library file is
// refused.
TEST_F(LibraryVerbsTest, ExportPreviewsAllSelectedAndDelete) {
    Add(m_dir, {"Source=Web", "REFERDATE=1/5/2008"});
    Add(m_dir, {"Source=Web", "REFERDATE=1/6/2008"});
    Add(m_dir, {"Source=Phone", "REFERDATE=1/7/2008"});
    Add(m_dir, {"Source=Web", "REFERDATE=3/1/2008"});
    const std::string library = m_dir + "/LedgroDLIBRARY.abs";

    Run run = Cli({"lib-export", m_dir, library});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "Invalid Export Criteria Selected.\n");

    run = Cli(
        {"lib-export", m_dir, library, "--start-date", "--from", "1/1/2008", "--to", "1/31/2008", "--source", "Web"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const Table preview = Cells(run.out);
    ASSERT_EQ(preview.size(), 3u);
    EXPECT_EQ(preview[0][0], "RECNO");
    EXPECT_EQ(preview[1][1], "1/6/2008");  // ReferDate: newest first

    run = Cli({"lib-export", m_dir, library, "--recno", "3", "--recno", "1"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "2 selected non-duplicate records have been exported to " + library + " and marked.\n");

    run = Cli({"lib-export", m_dir, library, "--all", "--delete"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "2 non-duplicate records (ALL) have been exported to " + library + " and deleted.\n");
    EXPECT_EQ(Column(m_dir, "RECNO"), (std::vector<std::string>{"3", "1"}));

    run = Cli({"lib-export", m_dir, library, "--all"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out, "0 non-duplicate records (ALL) have been exported to " + library + " and marked.\n");
    run = Cli({"lib-export", m_dir, library, "--recno", "99"});
    EXPECT_EQ(run.status, kExitRefused);

    const std::string log = Log(m_dir);
    EXPECT_NE(log.find(" EXPORT LIBRARY: 2 selected non-duplicate records"), std::string::npos) << log;
    EXPECT_NE(log.find(" ALLEX-Deletions: 2 non-duplicate records (ALL)"), std::string::npos) << log;
    EXPECT_NE(log.find(" EXPORT ALL: 0 non-duplicate records (ALL)"), std::string::npos) << log;

    run = Cli({"lib-export", m_dir, m_dir + "/GonedLibrary.abs", "--all"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, m_dir +
                           "/GonedLibrary.abs library file is off-line, possibily on another DRIVE. Operation "
                           "aborted.\n");
}

// The date range picks the two January records out of three, and the imported records carry
// ImportIn = True. A single --recno import brings in C. A path that only reaches this
// installation's own register by another spelling, through "/./", is still refused.
TEST_F(LibraryVerbsTest, ImportFromALibraryAndFromAnotherRegister) {
    Add(m_other, {"Source=A", "REFERDATE=1/5/2008", "REFERRER=Smith, Ann"}, "other-pw");
    Add(m_other, {"Source=B", "REFERDATE=1/6/2008"}, "other-pw");
    Add(m_other, {"Source=C", "REFERDATE=2/6/2008"}, "other-pw");

    Run run = Cli({"lib-import", m_dir, m_other + "/LedgroD.abs", "--library-password", "other-pw", "--start-date",
                   "--from", "1/1/2008", "--to", "1/31/2008"});
    ASSERT_EQ(run.status, kExitOk) << run.out << run.err;
    EXPECT_EQ(run.out, "2 ALL records have been imported from " + m_other + "/LedgroD.abs and marked.\n");
    EXPECT_EQ(Column(m_dir, "Source"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Column(m_dir, "ImportIn"), (std::vector<std::string>{"True", "True"}));

    run = Cli({"lib-import", m_dir, m_other + "/LedgroD.abs", "--library-password", "other-pw", "--recno", "3"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "1 selected records have been imported to " + m_dir + "/LedgroD.abs and marked.\n");
    EXPECT_EQ(Column(m_dir, "Source").front(), "C");
    EXPECT_NE(Log(m_dir).find(" ALI-Marked: 1 selected records"), std::string::npos);

    // This installation's own register is refused, whatever path names it.
    run = Cli({"lib-import", m_dir, m_dir + "/./LedgroD.abs"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "No Libary File Selected.\n");
}

// sync-email fills the other installation's dictionary first. The first merge adds its one
// address, and the second adds 0 because the address is already there. Merging the installation's
// own dictionary is refused.
TEST_F(LibraryVerbsTest, DictionaryMerge) {
    Add(m_other, {"REFERRER=Smith, Ann", "ReferrerEmail=ann.smith@example.org"}, "other-pw");
    ASSERT_EQ(Cli({"sync-email", m_other}, "other-pw").status, kExitOk);
    Run run = Cli({"dict-merge", m_dir, m_other + "/ExDict.abs", "--library-password", "other-pw"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "Email synchronization: 1 email records added.\n");
    run = Cli({"dict-merge", m_dir, m_other + "/ExDict.abs", "--library-password", "other-pw"});
    EXPECT_EQ(run.out, "Email synchronization: 0 email records added.\n");
    run = Cli({"dict-merge", m_dir, m_dir + "/ExDict.abs"});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "No Libary File Selected.\n");
}

}  // namespace
}  // namespace hadr::cli
