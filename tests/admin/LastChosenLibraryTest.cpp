// The library Change Password takes as "the library last opened": the user's last choice, when this run
// opened it (its password is known) and it is a library store.
#include <gtest/gtest.h>

#include "admin/OpenedLibrary.h"

namespace hadr {
namespace {

TEST(LastChosenLibraryTest, OnlyALibraryThisRunOpenedCounts) {
    const struct {
        const char* chosen;
        bool opened;
        bool counts;
    } cases[] = {
        {"", false, false},
        {"/data/MarchdLibrary.abs", true, true},
        {"/data/MarchdLibrary.abs", false, false},  // its opening failed
        {"/other/LedgroD.abs", true, false},        // another installation's register, an import source
        {"/data/marchDLIBRARY.ABS", true, true},
    };
    for (const auto& c : cases) {
        RunTimeValues values;
        values.currentLibraryPath = c.chosen;
        if (c.opened) values.storePasswords.Remember(c.chosen, "phrase");
        const std::optional<std::string> last = LastChosenLibrary(values).LastOpened();
        EXPECT_EQ(last.has_value(), c.counts) << c.chosen;
        if (last) {
            EXPECT_EQ(*last, c.chosen);
        }
    }
}

}  // namespace
}  // namespace hadr
