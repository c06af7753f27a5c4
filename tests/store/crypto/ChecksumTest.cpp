#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/crypto/Checksum.h"

namespace quorvane {
namespace {

TEST(StoreChecksum, KnownValues) {
    struct Case {
        std::string input;
        uint32_t checksum;
    };
    // The register starts at 0 and is never complemented: the complement of the usual CRC-32 taken
    // with a start register of all ones (that CRC-32 of "abc" is 352441C2).
    const Case cases[] = {
        {"", 0},
        {"abc", 0xCA6598D0},
        {std::string(1, '\0'), 0},  // zero bytes leave a zero register where it is
        {std::string(4, '\0'), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(StoreChecksum(c.input.data(), c.input.size()), c.checksum) << c.input;
}

TEST(StoreChecksum, LeadingZeroBytesDoNotCountButAnyOneBitDoes) {
    // With a zero start register, leading zero bytes change nothing; a one bit anywhere does.
    const std::string abc = "abc";
    const std::string zeroAbc = std::string(3, '\0') + "abc";
    EXPECT_EQ(StoreChecksum(zeroAbc.data(), zeroAbc.size()), StoreChecksum(abc.data(), abc.size()));
    std::vector<uint8_t> page(4056, 0);
    const uint32_t zeroPage = StoreChecksum(page.data(), page.size());
    page[4000] = 0x01;
    EXPECT_NE(StoreChecksum(page.data(), page.size()), zeroPage);
}

}  // namespace
}  // namespace quorvane
