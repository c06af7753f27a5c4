// The library test, display names, the rules a typed library name passes before anything is created,
// and file identity.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "library/LibraryPaths.h"
#include "library/LibraryTexts.h"
#include "tests/support/store/TempDir.h"

namespace hadr {
namespace {

using quorvane::test::TempDir;

// A path is a library when the upper-cased whole path contains "DLIBRARY" and the file ends in
// .abs in any case. The "/x/DLIBRARY/Notes.abs" case shows that the folder part counts too.
TEST(LibraryPathsTest, TheLibraryTestLooksAtTheWholePathInUpperCase) {
    const struct {
        const char* path;
        bool library;
    } cases[] = {
        {"/data/MarchdLibrary.abs", true}, {"/data/LedgroDLIBRARY.abs", true}, {"/data/marchdlibrary.ABS", true},
        {"/data/Notes.abs", false},        {"/x/DLIBRARY/Notes.abs", true},    {"/data/MarchdLibrary.txt", false},
        {"/data/LedgroD.abs", false},
    };
    // Streaming the path names the failing case.
    for (const auto& c : cases) EXPECT_EQ(IsLibraryPath(c.path), c.library) << c.path;
}

TEST(LibraryPathsTest, TheDisplayNameDropsTheSuffixAndAddsLibrary) {
    // "MarchdLibrary.abs" loses "dLibrary.abs" and gains " Library". A name without that suffix,
    // such as "x.abs", is dropped whole, leaving " Library".
    EXPECT_EQ(LibraryDisplayName("/data/MarchdLibrary.abs"), "March Library");
    EXPECT_EQ(LibraryDisplayName("/data/LedgroDLIBRARY.abs"), "Ledgro Library");
    EXPECT_EQ(LibraryDisplayName("/data/x.abs"), " Library");
    // Catalogue paths compare without regard to case.
    EXPECT_TRUE(SameCataloguePath("/Data/MarchdLibrary.abs", "/DATA/marchdlibrary.abs"));
    EXPECT_FALSE(SameCataloguePath("/Data/MarchdLibrary.abs", "/Data/AprildLibrary.abs"));
}

TEST(LibraryPathsTest, HostileNamesNeverLeaveTheFolder) {
    TempDir dir;
    // The refused names cover dots, commas, wildcards, parent and absolute paths, either slash,
    // empty or blank names, leading or trailing spaces, and control characters.
    const char* refused[] = {"a.b", "x,y", "what?", "*",     "..",     "../escape", "/etc/passwd", "sub/name", "a\\b",
                             "",    " ",   "   ",   " lead", "trail ", "tab\there", "line\nbreak", "bell\a"};
    for (const char* name : refused) {
        const NewLibraryPath result = CheckNewLibraryName(dir.Path(), name, {});
        // The brackets show blanks and control characters in a failure message.
        EXPECT_EQ(result.refusal, LibraryText::kInvalidName) << "[" << name << "]";
    }
    const NewLibraryPath march = CheckNewLibraryName(dir.Path(), "March", {});
    EXPECT_TRUE(march.Accepted()) << march.refusal;
    // An accepted name becomes folder + name + "dLibrary.abs".
    EXPECT_EQ(march.path, dir.Path() + "/MarchdLibrary.abs");
    // Inner spaces and digits are accepted.
    EXPECT_TRUE(CheckNewLibraryName(dir.Path(), "Case Files 2008", {}).Accepted());
    // The check creates nothing, neither for accepted nor for refused names.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(LibraryPathsTest, ExistingNamesAreFoundWithoutRegardToCase) {
    TempDir dir;
    // A file under a lower-case name blocks "March"; the refusal quotes the path in the case the
    // check builds.
    std::ofstream(dir.File("marchdlibrary.abs")) << "x";
    const NewLibraryPath file = CheckNewLibraryName(dir.Path(), "March", {});
    EXPECT_EQ(file.refusal, "The library you intend to create: " + dir.Path() + "/MarchdLibrary.abs already exists.");
    // The third argument lists catalogue paths, also matched without regard to case. A different
    // library in the list does not block the name.
    const NewLibraryPath row = CheckNewLibraryName(dir.Path(), "April", {dir.Path() + "/APRILDLIBRARY.ABS"});
    EXPECT_FALSE(row.Accepted());
    EXPECT_TRUE(CheckNewLibraryName(dir.Path(), "May", {dir.Path() + "/AprildLibrary.abs"}).Accepted());
}

TEST(LibraryPathsTest, APathTheCatalogueCannotHoldIsRefused) {
    TempDir dir;
    // The name alone is as long as a catalogue path can be, so with the folder and suffix added
    // the full path cannot fit.
    const std::string name(kCataloguePathSize, 'n');
    const NewLibraryPath result = CheckNewLibraryName(dir.Path(), name, {});
    EXPECT_FALSE(result.Accepted());
    EXPECT_NE(result.refusal.find("too long"), std::string::npos) << result.refusal;
}

TEST(LibraryPathsTest, FileIdentitySeesThroughLinksAndDots) {
    TempDir dir;
    std::ofstream(dir.File("LedgroD.abs")) << "store";
    std::ofstream(dir.File("Other.abs")) << "other";
    // A hard link, a symbolic link and a "/./" path each name the same file as LedgroD.abs. A
    // missing file is not the same as itself.
    ASSERT_EQ(::link(dir.File("LedgroD.abs").c_str(), dir.File("HarddLibrary.abs").c_str()), 0);
    std::filesystem::create_symlink(dir.File("LedgroD.abs"), dir.File("SoftdLibrary.abs"));
    EXPECT_TRUE(SameFile(dir.File("HarddLibrary.abs"), dir.File("LedgroD.abs")));
    EXPECT_TRUE(SameFile(dir.File("SoftdLibrary.abs"), dir.File("LedgroD.abs")));
    EXPECT_TRUE(SameFile(dir.Path() + "/./LedgroD.abs", dir.File("LedgroD.abs")));
    EXPECT_FALSE(SameFile(dir.File("Other.abs"), dir.File("LedgroD.abs")));
    EXPECT_FALSE(SameFile(dir.File("Missing.abs"), dir.File("Missing.abs")));
}

TEST(LibraryPathsTest, RenameNoReplaceKeepsAnExistingFile) {
    TempDir dir;
    std::ofstream(dir.File("new")) << "new";
    std::ofstream(dir.File("old")) << "old";
    // When the target exists, the rename throws and the target's contents stay as they were.
    EXPECT_THROW(RenameNoReplace(dir.File("new"), dir.File("old")), std::system_error);
    std::string text;
    std::ifstream(dir.File("old")) >> text;
    EXPECT_EQ(text, "old");
    // With a free target the file moves, and the source name no longer exists.
    RenameNoReplace(dir.File("new"), dir.File("moved"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("moved")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("new")));
}

}  // namespace
}  // namespace hadr
