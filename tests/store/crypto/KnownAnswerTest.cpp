// Published test vectors for the block ciphers and hashes of the cipher layer.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

#include "store/common/Errors.h"
#include "store/crypto/Cipher3TDES.h"
#include "store/crypto/Hash.h"
#include "store/crypto/LibraryCiphers.h"
#include "tests/store/crypto/HexText.h"

namespace quorvane {
namespace {

using cryptotest::FromHex;
using cryptotest::ToHex;

// The tables are written in lowercase while ToHex gives uppercase, so expected strings go through
// this before comparison; the cast to unsigned char keeps std::toupper defined for chars with the
// high bit set.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One published case; make builds a fresh, unkeyed cipher so no key carries over from an earlier
// row.
struct BlockVector {
    const char* source;
    std::function<std::unique_ptr<TCipher>()> make;
    const char* key;
    const char* plain;
    const char* cipher;  // may cover several blocks, each encrypted on its own
};

// Turns a concrete cipher type into a factory, so rows for different cipher types share one field
// type in the table.
template <typename T>
std::unique_ptr<TCipher> Make() {
    return std::make_unique<T>();
}

// Key, plaintext and ciphertext are lowercase hex; plain and cipher strings of a row have the same
// length, a whole number of the cipher's blocks.
const BlockVector kBlockVectors[] = {
    {"FIPS-197 appendix B", Make<TCipher_Rijndael>, "2b7e151628aed2a6abf7158809cf4f3c",
     "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    {"FIPS-197 C.1 AES-128", Make<TCipher_Rijndael>, "000102030405060708090a0b0c0d0e0f",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 C.3 AES-256", Make<TCipher_Rijndael>, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"DES textbook example", Make<TCipher_1DES>, "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"DES FIPS-81 example", Make<TCipher_1DES>, "0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    {"triple DES, NIST SP 800-67 example", Make<TCipher_3DES>, "0123456789abcdef23456789abcdef01456789abcdef0123",
     "5468652071756663", "a826fd8ce53b855f"},
    {"Blowfish, Schneier's vectors (zero key)", Make<TCipher_Blowfish>, "0000000000000000", "0000000000000000",
     "4ef997456198dd78"},
    {"Blowfish, Schneier's vectors (ones)", Make<TCipher_Blowfish>, "ffffffffffffffff", "ffffffffffffffff",
     "51866fd5b85ecb8a"},
    {"Blowfish, Schneier's vectors", Make<TCipher_Blowfish>, "3000000000000000", "1000000000000001",
     "7d856f9a613063f2"},
    {"Twofish paper, 128-bit zero key", Make<TCipher_Twofish>, "00000000000000000000000000000000",
     "00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a"},
    {"Twofish paper, 256-bit zero key", Make<TCipher_Twofish>,
     "0000000000000000000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
     "57ff739d4dc92c1bd7fc01700cc8216f"},
    {"Square reference vector", Make<TCipher_Square>, "000102030405060708090a0b0c0d0e0f",
     "000102030405060708090a0b0c0d0e0f", "7c3491d94994e70f0ec2e7a5ccb5a14f"},
};

TEST(BlockCipherVectors, EncryptAndDecryptEachPublishedBlock) {
    for (const auto& v : kBlockVectors) {
        // Labels any failure below with the row's source, since all rows run in one test.
        SCOPED_TRACE(v.source);
        auto cipher = v.make();
        const auto key = FromHex(v.key);
        cipher->SetKey(key.data(), key.size());
        const auto plain = FromHex(v.plain);
        // The block loop below steps by BlockLength, so a plaintext that is not a whole number of
        // blocks would make the last EncryptBlock read past the end of plain.
        ASSERT_EQ(plain.size() % cipher->BlockLength(), 0u);
        std::vector<uint8_t> out(plain.size());
        // Each block is encrypted on its own with no chaining, so a multi-block row equals its
        // single-block results laid end to end.
        for (size_t at = 0; at < plain.size(); at += cipher->BlockLength()) {
            cipher->EncryptBlock(plain.data() + at, out.data() + at);
        }
        EXPECT_EQ(ToHex(out), Upper(v.cipher));
        // Decrypting the produced ciphertext must give the plaintext back, which also checks that
        // input and output may be the same buffer.
        for (size_t at = 0; at < out.size(); at += cipher->BlockLength()) {
            cipher->DecryptBlock(out.data() + at, out.data() + at);  // in place
        }
        EXPECT_EQ(ToHex(out), Upper(v.plain));
    }
}

// 3TDES is the one case whose block is 24 bytes rather than 3DES's 8, since it encrypts three
// 8-byte lanes together.
TEST(BlockCipherVectors, BlockAndMaximumKeyLengths) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TCipher>()> make;
        size_t block, maxKey;
    };
    const Case cases[] = {
        {"Rijndael", Make<TCipher_Rijndael>, 16, 32}, {"DES", Make<TCipher_1DES>, 8, 8},
        {"3DES", Make<TCipher_3DES>, 8, 24},          {"3TDES", Make<TCipher_3TDES>, 24, 24},
        {"Blowfish", Make<TCipher_Blowfish>, 8, 56},  {"Twofish", Make<TCipher_Twofish>, 16, 32},
        {"Square", Make<TCipher_Square>, 16, 16},
    };
    for (const auto& c : cases) {
        auto cipher = c.make();
        EXPECT_EQ(cipher->BlockLength(), c.block) << c.name;
        EXPECT_EQ(cipher->MaxKeyLength(), c.maxKey) << c.name;
    }
}

TEST(BlockCipherVectors, RefusedKeysAndUnkeyedUseThrowTheCipherException) {
    uint8_t key[64] = {};
    uint8_t block[24] = {};
    // Each refused length lies just outside the accepted range from the previous test: 15 is below
    // Rijndael's 16, and 32, 57 and 25 are one step past the maxima of Square, Blowfish and 3TDES;
    // 3TDES also refuses an empty key.
    EXPECT_THROW(TCipher_Rijndael().SetKey(key, 15), ECipherException);
    EXPECT_THROW(TCipher_Square().SetKey(key, 32), ECipherException);
    EXPECT_THROW(TCipher_Blowfish().SetKey(key, 57), ECipherException);
    EXPECT_THROW(TCipher_3TDES().SetKey(key, 25), ECipherException);
    EXPECT_THROW(TCipher_3TDES().SetKey(key, 0), ECipherException);
    // A cipher on which SetKey was never called must refuse both directions rather than work with
    // no key.
    EXPECT_THROW(TCipher_Rijndael().EncryptBlock(block, block), ECipherException);
    EXPECT_THROW(TCipher_3TDES().DecryptBlock(block, block), ECipherException);

    // Keyed successfully first, so the later throw from EncryptBlock can only come from the
    // refused SetKey(key, 7) dropping the earlier key.
    TCipher_Rijndael rekeyed;
    rekeyed.SetKey(key, 16);
    EXPECT_THROW(rekeyed.SetKey(key, 7), ECipherException);
    EXPECT_THROW(rekeyed.EncryptBlock(block, block), ECipherException) << "a failed re-key must not leave the old key";
}

// The 24-byte triple DES is this system's own arrangement, so its expected output is worked out here
// from single DES: three stages over three lanes with the six words rotated one place between stages.
std::vector<uint8_t> ModelTripleDesWide(const std::vector<uint8_t>& key24, std::vector<uint8_t> block) {
    // Stage i uses key bytes 8i to 8i+7 as its single-DES key.
    TCipher_1DES des[3];
    for (int i = 0; i < 3; ++i) des[i].SetKey(key24.data() + 8 * i, 8);
    // Runs stage's DES over each of the three 8-byte lanes in place, encrypting or decrypting as
    // asked.
    auto lanes = [&](int stage, bool encrypt) {
        for (int lane = 0; lane < 3; ++lane) {
            uint8_t* p = block.data() + 8 * lane;
            encrypt ? des[stage].EncryptBlock(p, p) : des[stage].DecryptBlock(p, p);
        }
    };
    // std::rotate with begin()+4 moves the first four bytes to the end, so word 1 becomes word 0
    // and word 0 becomes word 5.
    auto rotate = [&] { std::rotate(block.begin(), block.begin() + 4, block.end()); };
    // Encrypt with the first key, decrypt with the second, encrypt with the third, with a rotation
    // between stages; block is taken by value, so the caller's plaintext stays unchanged.
    lanes(0, true);
    rotate();
    lanes(1, false);
    rotate();
    lanes(2, true);
    return block;
}

// The plaintext is three 8-byte lanes; encryption must match the model and in-place decryption
// must restore all 24 bytes.
TEST(TripleDesWide, MatchesThreeDesStagesWithWordRotation) {
    const auto key = FromHex("0123456789abcdef23456789abcdef01456789abcdef0123");
    const auto plain = FromHex(
        "5468652071756663"
        "6b2062726f776e20"
        "666f78206a756d70");
    TCipher_3TDES cipher;
    cipher.SetKey(key.data(), key.size());
    std::vector<uint8_t> out(24);
    cipher.EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(ToHex(out), ToHex(ModelTripleDesWide(key, plain)));
    cipher.DecryptBlock(out.data(), out.data());
    EXPECT_EQ(ToHex(out), ToHex(plain));
}

// A 16-byte key must act like the same 16 bytes followed by 8 zero bytes; both ciphers encrypt
// identical 24-byte blocks of 0x5A.
TEST(TripleDesWide, ShortKeyIsZeroExtended) {
    const auto key16 = FromHex("00112233445566778899aabbccddeeff");
    auto key24 = key16;
    key24.resize(24, 0);
    TCipher_3TDES shortKeyed, fullKeyed;
    shortKeyed.SetKey(key16.data(), key16.size());
    fullKeyed.SetKey(key24.data(), key24.size());
    std::vector<uint8_t> a(24, 0x5A), b(24, 0x5A);
    shortKeyed.EncryptBlock(a.data(), a.data());
    fullKeyed.EncryptBlock(b.data(), b.data());
    EXPECT_EQ(a, b);
    // Also compared with the model, so the padded zeros must land in the third DES key, after the
    // given bytes.
    EXPECT_EQ(ToHex(a), ToHex(ModelTripleDesWide(key24, std::vector<uint8_t>(24, 0x5A))));
}

TEST(TripleDesWide, OneChangedPlainByteChangesEveryLane) {
    const auto key = FromHex("0123456789abcdef23456789abcdef01456789abcdef0123");
    TCipher_3TDES cipher;
    cipher.SetKey(key.data(), key.size());
    // flipped takes 0, 7, 14 and 21, which lie in lanes 0, 0, 1 and 2; a and b are rebuilt as
    // zeros each round, so only the one byte differs.
    for (size_t flipped = 0; flipped < 24; flipped += 7) {
        std::vector<uint8_t> a(24, 0), b(24, 0);
        b[flipped] = 1;
        cipher.EncryptBlock(a.data(), a.data());
        cipher.EncryptBlock(b.data(), b.data());
        for (int lane = 0; lane < 3; ++lane) {
            // Each 8-byte lane of the two ciphertexts must differ; with lanes encrypted separately
            // and no word rotation, a change would stay inside its own lane.
            EXPECT_FALSE(std::equal(a.begin() + 8 * lane, a.begin() + 8 * lane + 8, b.begin() + 8 * lane))
                << "byte " << flipped << " lane " << lane;
        }
    }
}

// One digest case; make gives a fresh hash object for each row, so no state from an earlier
// message is reused.
struct HashVector {
    std::function<std::unique_ptr<THash>()> make;
    const char* message;
    const char* digest;
};

// Turns a concrete hash type into a factory, as Make does for ciphers.
template <typename T>
std::unique_ptr<THash> MakeHash() {
    return std::make_unique<T>();
}

// RIPEMD vectors from the algorithm's authors; MD4 from RFC 1320.
const HashVector kHashVectors[] = {
    {MakeHash<THash_RipeMD128>, "", "cdf26213a150dc3ecb610f18f6b38b46"},
    {MakeHash<THash_RipeMD128>, "abc", "c14a12199c66e4ba84636b0f69144c77"},
    {MakeHash<THash_RipeMD128>, "message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
    {MakeHash<THash_RipeMD256>, "", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
    {MakeHash<THash_RipeMD256>, "abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
    {MakeHash<THash_RipeMD256>, "message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
    {MakeHash<THash_MD4>, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {MakeHash<THash_MD4>, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
    {MakeHash<THash_MD4>, "message digest", "d9130a8164549fe818874806e1c7014b"},
};

TEST(HashVectors, PublishedDigests) {
    for (const auto& v : kHashVectors) {
        auto hash = v.make();
        const std::string message = v.message;
        // Calc hashes the whole message in one call and returns the digest as bytes.
        const auto digest = hash->Calc(message.data(), message.size());
        // The returned size must agree with DigestLength, which differs per algorithm: 16 bytes
        // for RipeMD128 and MD4, 32 for RipeMD256.
        EXPECT_EQ(digest.size(), hash->DigestLength()) << '"' << message << '"';
        EXPECT_EQ(ToHex(digest), Upper(v.digest)) << '"' << message << '"';
    }
}

}  // namespace
}  // namespace quorvane
