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

TEST(StoreChecksum, FoldedAndTableChecksumsAgreeOnEveryLengthAndAlignment) {
    std::vector<uint8_t> bytes(70000);
    uint32_t seed = 12345;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    std::vector<uint8_t> zeros(bytes.size(), 0);
    for (const std::vector<uint8_t>* input : {&bytes, &zeros}) {
        for (size_t offset : {0, 1, 3, 8, 15}) {
            const uint8_t* at = input->data() + offset;
            for (size_t length = 0; length < 400; ++length)
                ASSERT_EQ(StoreChecksum(at, length), StoreChecksumByTables(at, length)) << length << " at " << offset;
            for (size_t length : {4092, 4096, 4100, 8192 + 7, 65536})
                ASSERT_EQ(StoreChecksum(at, length), StoreChecksumByTables(at, length)) << length << " at " << offset;
        }
    }
}
}  // namespace
}  // namespace quorvane
