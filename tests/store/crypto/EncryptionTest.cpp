// The store's chaining, the key made from a password, and EncryptData/DecryptData with their cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

#include "store/common/Errors.h"
#include "store/crypto/CipherCache.h"
#include "store/crypto/CipherChain.h"
#include "store/crypto/CipherCodes.h"
#include "store/crypto/Encryption.h"
#include "store/crypto/Hash.h"
#include "store/crypto/LibraryCiphers.h"
#include "tests/store/crypto/HexText.h"

namespace quorvane {
namespace {

using cryptotest::ToHex;
using Bytes = std::vector<uint8_t>;

constexpr size_t kPageDataArea = 4056;  // a 4096-byte page less its 40-byte header

// Repeatable pseudo-random bytes taken from bits 16 to 23 of a linear congruential state;
// different seeds give different buffers, so each cipher code in a loop gets its own plaintext.
Bytes Pattern(size_t length, uint8_t seed = 1) {
    Bytes out(length);
    uint32_t x = seed * 2654435761u + 12345;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

// The chaining written out plainly, one block at a time, against which the real routines are held.
Bytes ModelEncrypt(const TCipher& cipher, Bytes data) {
    // Register f starts as b copies of kInitialVectorFill. Each full block is encrypted as plain
    // xor f, and f is then xored with the ciphertext just written, so f holds the fill xor every
    // earlier ciphertext block. A tail shorter than a block is xored with the first bytes of E(f),
    // so the output is as long as the input. Example: 40 bytes with 16-byte blocks are two chained
    // blocks and an 8-byte tail.
    const size_t b = cipher.BlockLength();
    Bytes f(b, kInitialVectorFill), x(b);
    size_t at = 0;
    for (; at + b <= data.size(); at += b) {
        for (size_t k = 0; k < b; ++k) x[k] = data[at + k] ^ f[k];
        cipher.EncryptBlock(x.data(), data.data() + at);
        // EncryptBlock has just written ciphertext over data at this block, so the register takes
        // ciphertext, not plaintext.
        for (size_t k = 0; k < b; ++k) f[k] ^= data[at + k];
    }
    if (at < data.size()) {
        cipher.EncryptBlock(f.data(), x.data());
        for (size_t k = 0; at + k < data.size(); ++k) data[at + k] ^= x[k];
    }
    return data;
}

// Encrypts a copy in place; EXPECT_TRUE records a failed call without stopping the test, and the
// copy is returned either way.
Bytes Encrypted(uint8_t code, Bytes data, const std::string& password) {
    EXPECT_TRUE(EncryptData(code, data.data(), data.size(), password));
    return data;
}

Bytes Decrypted(uint8_t code, Bytes data, const std::string& password) {
    EXPECT_TRUE(DecryptData(code, data.data(), data.size(), password));
    return data;
}

TEST(CipherKeys, FirstBytesOfTheCodesHash) {
    struct Case {
        uint8_t code;
        const char* name;
        size_t blockLength;
        size_t keyLength;
        bool ripemd256;
    };
    const Case cases[] = {
        {0, "Rijndael_128", 16, 16, false}, {1, "Rijndael_256", 16, 32, true}, {2, "DES_Single", 8, 8, false},
        {3, "DES_Triple", 24, 16, false},   {4, "Blowfish", 8, 32, true},      {5, "Twofish_128", 16, 16, false},
        {6, "Twofish_256", 16, 32, true},   {7, "Square", 16, 16, false},
    };
    const std::string password = "demo-2026";
    // Codes 1, 4 and 6 take their keys from the 32-byte RipeMD-256 digest of the password and the
    // rest from the 16-byte RipeMD-128 digest, each cut to the code's key length; code 8 is past
    // the table, so MakeKeyedCipher throws for it and its name is empty.
    const Bytes h128 = THash_RipeMD128().Calc(password.data(), password.size());
    const Bytes h256 = THash_RipeMD256().Calc(password.data(), password.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(CipherCodeName(c.code), c.name);
        const Bytes& digest = c.ripemd256 ? h256 : h128;
        EXPECT_EQ(MakeCipherKey(c.code, password), Bytes(digest.begin(), digest.begin() + c.keyLength));
        EXPECT_EQ(MakeKeyedCipher(c.code, password)->BlockLength(), c.blockLength);
    }
    EXPECT_THROW(MakeKeyedCipher(8, password), ECipherException);
    EXPECT_STREQ(CipherCodeName(8), "");
}

TEST(Chaining, EveryCodeMatchesTheModelAndRoundTripsAtEveryLength) {
    const std::string password = "Secret pass";
    // Lengths 0 to 100 cover empty input, a tail alone, whole blocks and blocks with a tail for
    // block lengths of 8, 16 and 24, and 4056 is a page's data area.
    std::vector<size_t> lengths(101);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.push_back(kPageDataArea);
    for (uint8_t code = 0; code <= kMaxCipherCode; ++code) {
        // Keyed once per code without the cache, so the model's bytes do not depend on
        // CipherCache.
        auto uncached = MakeKeyedCipher(code, password);
        for (size_t length : lengths) {
            SCOPED_TRACE(::testing::Message() << "code " << int(code) << " length " << length);
            const Bytes plain = Pattern(length, code);
            const Bytes cipherText = Encrypted(code, plain, password);
            ASSERT_EQ(cipherText.size(), length);
            // Compared as hex so that a failure prints readable bytes.
            ASSERT_EQ(ToHex(cipherText), ToHex(ModelEncrypt(*uncached, plain)));
            // Zero bytes are trivially unchanged, and one to three bytes could come out equal to
            // the plaintext by chance, so this check starts at four.
            if (length >= 4) {
                ASSERT_NE(cipherText, plain);
            }
            ASSERT_EQ(Decrypted(code, cipherText, password), plain);
        }
    }
}

TEST(Chaining, FirstBlockIsTheRawCipherOfPlainXorInitialVector) {
    const std::string password = "abc";
    // The key is the 16-byte RipeMD-128 digest of the password, set on a bare Rijndael so the
    // expected block is built without the store's routines; a single 16-byte block has no tail and
    // no earlier register.
    const Bytes key = THash_RipeMD128().Calc(password.data(), password.size());
    TCipher_Rijndael aes;
    aes.SetKey(key.data(), 16);
    const Bytes plain = Pattern(16);
    Bytes expected(16);
    for (size_t k = 0; k < 16; ++k) expected[k] = plain[k] ^ kInitialVectorFill;
    // Encrypts in place, with one buffer as both input and output.
    aes.EncryptBlock(expected.data(), expected.data());
    EXPECT_EQ(ToHex(Encrypted(kRijndael128, plain, password)), ToHex(expected));
}

TEST(Chaining, PageDataAreaIs253AesBlocksAndAnEightByteTail) {
    const std::string password = "page";
    auto aes = MakeKeyedCipher(kRijndael128, password);
    // 4056 = 253 × 16 + 8, so the last 8 bytes, from offset 4048, are the tail.
    const Bytes plain = Pattern(kPageDataArea);
    const Bytes page = Encrypted(kRijndael128, plain, password);
    ASSERT_EQ(page.size(), kPageDataArea);

    // Walk the 253 blocks by hand, then the tail: S = E(F), cipher = plain xor S.
    Bytes f(16, kInitialVectorFill), x(16);
    for (size_t i = 0; i < 253; ++i) {
        const uint8_t* c = page.data() + 16 * i;
        // Decrypting block i gives plain xor f; f then takes the ciphertext block, as it does
        // during encryption.
        aes->DecryptBlock(c, x.data());
        for (size_t k = 0; k < 16; ++k) ASSERT_EQ(x[k] ^ f[k], plain[16 * i + k]) << "block " << i;
        for (size_t k = 0; k < 16; ++k) f[k] ^= c[k];
    }
    // The tail's keystream is E of the register after all 253 blocks.
    aes->EncryptBlock(f.data(), x.data());
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(page[4048 + k], plain[4048 + k] ^ x[k]) << "tail byte " << k;
}

TEST(Chaining, EqualBuffersEncryptEqualAndAChangeOnlyReachesLaterBlocks) {
    const std::string password = "pw";
    const Bytes plain = Pattern(kPageDataArea);
    const Bytes first = Encrypted(kRijndael128, plain, password);
    // No salt or random vector is mixed in, so the same input and password give the same output.
    EXPECT_EQ(Encrypted(kRijndael128, plain, password), first) << "every buffer starts from the same vector";

    Bytes changed = plain;
    // Byte 1603 is in block 100, so blocks 0 to 99, bytes 0 to 1599, stay equal, while block 100
    // and every later block change through the register.
    changed[16 * 100 + 3] ^= 0x80;
    const Bytes second = Encrypted(kRijndael128, changed, password);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 1600, second.begin()));
    for (size_t block = 100; block < 253; ++block) {
        EXPECT_FALSE(
            std::equal(first.begin() + 16 * block, first.begin() + 16 * block + 16, second.begin() + 16 * block))
            << "block " << block;
    }
    EXPECT_FALSE(std::equal(first.end() - 8, first.end(), second.end() - 8)) << "the tail follows the register";
}

TEST(Chaining, CheckBlockIsSixteenAesBlocksWithoutTail) {
    const std::string password = "check";
    // 256 + 8 bytes are 16 full blocks and a tail; encrypting only the first 256 gives the same
    // first 256 bytes, because the tail is made after the full blocks and changes none of them.
    const Bytes plain = Pattern(256 + 8);
    const Bytes withTail = Encrypted(kRijndael128, plain, password);
    const Bytes checkBlock = Encrypted(kRijndael128, Bytes(plain.begin(), plain.begin() + 256), password);
    EXPECT_EQ(Bytes(withTail.begin(), withTail.begin() + 256), checkBlock);
    EXPECT_EQ(ToHex(checkBlock),
              ToHex(ModelEncrypt(*MakeKeyedCipher(kRijndael128, password), Bytes(plain.begin(), plain.begin() + 256))));
}

TEST(Chaining, WrongOrEmptyPasswordDoesNotDecrypt) {
    const Bytes plain = Pattern(256);
    for (uint8_t code = 0; code <= kMaxCipherCode; ++code) {
        // "Right" differs from "right" only in case, and the empty password hashes to a key of its
        // own, for decrypting and for encrypting.
        const Bytes cipherText = Encrypted(code, plain, "right");
        EXPECT_NE(Decrypted(code, cipherText, "Right"), plain) << int(code);
        EXPECT_NE(Decrypted(code, cipherText, ""), plain) << int(code);
        EXPECT_NE(Encrypted(code, plain, ""), cipherText) << int(code);
    }
    // The same password under another code is another key and cipher.
    EXPECT_NE(Decrypted(kTwofish128, Encrypted(kRijndael128, plain, "right"), "right"), plain);
}

TEST(Chaining, BytesOnDiskStayTheSame) {
    // Recorded from this implementation: existing stores hold bytes made this way, so any change to
    // the fill value, the key rule, the chaining or a cipher shows here before it strands a store.
    // 40 bytes give two blocks and a tail for 16-byte blocks, five blocks for 8 and one plus a tail for 24.
    const char* const kExpected[] = {
        "7C71BB79FD48DCA3D138F8CB219E1DE51A1618EE9E8DF021E11EFCCBA2E42EB6F8A74EAED718F1FE",
        "FB9A28ECF7EDDD67312C94177E82D5D3899F462D10F5238D66587A7861D9EA4C8B69339474947C2F",
        "D91449C9312D1EBFB3A08780857844B6DC9F99A67EC4BDD1EF93298D415F2F8ED64F3F9215FF5065",
        "1E1C1F3D47F390CF6B8E505AB8E0213B48E5E68D29124BD25CEB87535A078EE8BD886707694A0AC6",
        "3017115F81D43DED52B998E0A15FE4989E1AA5769B89E61A4502E52BF946FE6CE30524FD239D958D",
        "2D716574EC67B20CF4CBB0DEA3AB1F5AEF71A0D928E5C40B1058839508152DE28E63F56E7321CD82",
        "9408F5E65AA97F179EDF5E3D20797207BF30659E55FC3D8B6626152C61EC5D2160C98C842BA13A3D",
        "12AA6FEC6E3E59E14520822B901BB344039F2861DA80AF1C912BA0499116E01B0590CC50FE34B2D3",
    };
    // Bytes 0 to 39 under one fixed password; kExpected is indexed by code, so its rows follow
    // codes 0 to 7 in order.
    Bytes plain(40);
    std::iota(plain.begin(), plain.end(), 0);
    for (uint8_t code = 0; code <= kMaxCipherCode; ++code) {
        EXPECT_EQ(ToHex(Encrypted(code, plain, "demo-2026")), kExpected[code]) << CipherCodeName(code);
    }
}

TEST(Chaining, UnkeyedCipherThrows) {
    Bytes data = Pattern(40);
    // A default-constructed Rijndael has no key set; both chaining directions throw
    // ECipherException for it.
    TCipher_Rijndael unkeyed;
    EXPECT_THROW(ChainEncrypt(unkeyed, data.data(), data.size()), ECipherException);
    EXPECT_THROW(ChainDecrypt(unkeyed, data.data(), data.size()), ECipherException);
}

TEST(EncryptData, CodesAboveSevenLeaveDataUnchangedAndSucceed) {
    // Although MakeKeyedCipher throws for code 8, EncryptData and DecryptData return true for each
    // of these codes and leave the bytes as they were.
    for (int code : {8, 9, 100, 255}) {
        Bytes data = Pattern(100);
        const Bytes before = data;
        EXPECT_TRUE(EncryptData(static_cast<uint8_t>(code), data.data(), data.size(), "pw")) << code;
        EXPECT_TRUE(DecryptData(static_cast<uint8_t>(code), data.data(), data.size(), "pw")) << code;
        EXPECT_EQ(data, before) << code;
    }
}

TEST(EncryptData, MissingBufferFailsAndEmptyBufferSucceeds) {
    // A null buffer fails when a length is given; with length 0 there is nothing to encrypt, and
    // the call succeeds.
    EXPECT_FALSE(EncryptData(kRijndael128, nullptr, 16, "pw"));
    EXPECT_FALSE(DecryptData(kRijndael128, nullptr, 16, "pw"));
    EXPECT_TRUE(EncryptData(kRijndael128, nullptr, 0, "pw"));
}

TEST(EncryptData, PasswordBytesAreHashedAsTheyAre) {
    // 8-bit bytes and embedded zero bytes belong to the password.
    const Bytes plain = Pattern(64);
    // The length argument keeps the zero byte and the "cd" after it; built from the literal alone,
    // the string would stop at "ab".
    const std::string withZero("ab\0cd", 5);
    EXPECT_NE(Encrypted(kRijndael128, plain, withZero), Encrypted(kRijndael128, plain, "ab"));
    // 0xE9 and 0xC9 differ in a single bit, and the two passwords still give different output.
    EXPECT_NE(Encrypted(kRijndael128, plain, "caf\xe9"), Encrypted(kRijndael128, plain, "caf\xc9"));
    auto model = MakeKeyedCipher(kRijndael128, withZero);
    EXPECT_EQ(Encrypted(kRijndael128, plain, withZero), ModelEncrypt(*model, plain));
}

TEST(CipherCacheTest, CachedAndUncachedGiveIdenticalBytes) {
    // Clears the process-wide cache so the first call for each code misses and the second one
    // hits.
    CipherCache::Shared().Clear();
    for (uint8_t code = 0; code <= kMaxCipherCode; ++code) {
        const Bytes plain = Pattern(kPageDataArea, code);
        Bytes uncached = plain;
        ChainEncrypt(*MakeKeyedCipher(code, "same"), uncached.data(), uncached.size());
        EXPECT_EQ(Encrypted(code, plain, "same"), uncached) << "first call, cache empty";
        EXPECT_EQ(Encrypted(code, plain, "same"), uncached) << "second call, from the cache";
    }
}

TEST(CipherCacheTest, KeepsTheMostRecentlyUsedWithinItsCapacity) {
    // Capacity 2. Each Acquire here returns a lease that is dropped at the end of its statement,
    // and the cache keeps the keyed object, so its address identifies it across calls.
    CipherCache cache(2);
    const TCipher* a = &cache.Acquire(0, "A").Cipher();
    cache.Acquire(0, "B");
    EXPECT_EQ(&cache.Acquire(0, "A").Cipher(), a) << "a hit returns the same keyed object";
    cache.Acquire(0, "C");  // B is now the least recently used and goes
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(&cache.Acquire(0, "A").Cipher(), a);
    EXPECT_NE(&cache.Acquire(1, "A").Cipher(), a) << "the code is part of the key";
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(CipherCacheTest, EvictedCipherStaysUsableWhileLeased) {
    // Capacity 1, so the second Acquire removes "first" from the cache while the lease still holds
    // it; encrypting through the lease must match a freshly keyed cipher.
    CipherCache cache(1);
    Bytes expected = Pattern(48), viaLease = expected;
    ChainEncrypt(*MakeKeyedCipher(0, "first"), expected.data(), expected.size());
    CipherCache::Lease lease = cache.Acquire(0, "first");
    cache.Acquire(0, "second");  // evicts "first" from the list
    ChainEncrypt(lease.Cipher(), viaLease.data(), viaLease.size());
    EXPECT_EQ(viaLease, expected);
}

TEST(CipherCacheTest, ThreadsSharingTheCacheGetTheirOwnBytes) {
    // More passwords than the cache holds, so entries are evicted while others use them.
    constexpr int kPasswords = 12;
    // Expected ciphertexts are made up front with uncached ciphers, one per password, with codes
    // cycling p % 8 through all eight.
    std::vector<Bytes> expected(kPasswords);
    const Bytes plain = Pattern(kPageDataArea);
    for (int p = 0; p < kPasswords; ++p) {
        expected[p] = plain;
        ChainEncrypt(*MakeKeyedCipher(p % 8, "pw" + std::to_string(p)), expected[p].data(), plain.size());
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                // Each thread walks the passwords in its own order: t = 1, i = 2 gives (10 + 3) %
                // 12 = 1.
                const int p = (i * 5 + t * 3) % kPasswords;
                const std::string password = "pw" + std::to_string(p);
                Bytes data = plain;
                // All four threads add to one atomic counter, which is checked once after every
                // thread has joined.
                if (!EncryptData(p % 8, data.data(), data.size(), password) || data != expected[p]) ++failures;
                if (!DecryptData(p % 8, data.data(), data.size(), password) || data != plain) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // However many entries the threads added, the shared cache stays within its default capacity.
    EXPECT_LE(CipherCache::Shared().Size(), CipherCache::kDefaultCapacity);
}

}  // namespace
}  // namespace quorvane
