// The location rule of Save: a file name with a "." names the LedgroD.abs of its folder; a "." in a
// folder name does not count; only an existing file (not a folder) is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "admin/DataLocation.h"
#include "tests/support/store/TempDir.h"

namespace hadr {
namespace {

TEST(DataLocationTest, AFileNameWithADotNamesTheLedgroDOfItsFolder) {
    struct Case {
        const char* typed;
        const char* checked;
    };
    const Case cases[] = {
        {"/srv/MYData/x.abs", "/srv/MYData/LedgroD.abs"},
        {"/srv/MYData/LedgroD.abs", "/srv/MYData/LedgroD.abs"},
        {"/srv/MYData/", "/srv/MYData/"},
        {"/srv/MYData", "/srv/MYData"},  // a folder names itself, and is refused
        {"/home/john.doe/data", "/home/john.doe/data"},
        {"/home/john.doe/data/x.abs", "/home/john.doe/data/LedgroD.abs"},
        {"x.abs", "xLedgroD.abs"},  // no "/": the first character, then the name
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckedDataLocation(c.typed), c.checked) << c.typed;
}

TEST(DataLocationTest, OnlyAnExistingFileIsAStoreLocation) {
    quorvane::test::TempDir dir;
    std::ofstream(dir.File("LedgroD.abs")) << "store";
    std::filesystem::create_directory(dir.File("folder.abs"));
    EXPECT_TRUE(DataLocationExists(dir.File("LedgroD.abs")));
    EXPECT_FALSE(DataLocationExists(dir.File("folder.abs")));
    EXPECT_FALSE(DataLocationExists(dir.Path()));
    EXPECT_FALSE(DataLocationExists(dir.File("missing.abs")));
    EXPECT_FALSE(DataLocationExists(""));
}

}  // namespace
}  // namespace hadr
