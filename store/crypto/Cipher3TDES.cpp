/*
 * Builds the 24-byte block cipher from three keyed single-DES objects, which RunLanes drives over
 * the three lanes, with the word rotations as the only mixing between lanes. SetKey copies the key
 * into a zeroed 24-byte buffer, keys each stage from one 8-byte slice and clears the buffer.
 * m_keyed is cleared first and set last, so if any step throws, the block routines refuse to run.
 * Both block routines copy the input to the output first and then work on the output in place.
 */
#include "store/crypto/Cipher3TDES.h"

#include <array>
#include <cstring>

#include "store/common/Errors.h"
#include "store/crypto/LibraryCiphers.h"

namespace quorvane {

namespace {

// Three lanes of 8 bytes make the 24-byte block; with 4-byte words that is six words per block.
constexpr size_t kLanes = 3;
constexpr size_t kLane = 8;
constexpr size_t kWord = 4;

// Rotates the block's six words one place towards the front: lane i ends up with the second half
// of lane i followed by the first half of lane i + 1.
void RotateWordsForward(uint8_t* block) {
    // Words w0..w5 become w1..w5,w0, so lane 2 ends up as w5,w0, which wraps round to the first
    // half of lane 0.
    std::array<uint8_t, kWord> first;
    std::memcpy(first.data(), block, kWord);
    // memmove because source and destination overlap.
    std::memmove(block, block + kWord, TCipher_3TDES::kBlockLength - kWord);
    std::memcpy(block + TCipher_3TDES::kBlockLength - kWord, first.data(), kWord);
}

// The inverse of RotateWordsForward: w0..w5 become w5,w0..w4.
void RotateWordsBack(uint8_t* block) {
    std::array<uint8_t, kWord> last;
    std::memcpy(last.data(), block + TCipher_3TDES::kBlockLength - kWord, kWord);
    std::memmove(block + kWord, block, TCipher_3TDES::kBlockLength - kWord);
    std::memcpy(block, last.data(), kWord);
}

enum class Direction { kEncrypt, kDecrypt };

// Each lane is processed in place, relying on the interface allowing in and out to be the same
// block.
void RunLanes(const TCipher& des, Direction direction, uint8_t* block) {
    for (size_t lane = 0; lane < kLanes; ++lane) {
        uint8_t* p = block + lane * kLane;
        if (direction == Direction::kEncrypt) {
            des.EncryptBlock(p, p);
        } else {
            des.DecryptBlock(p, p);
        }
    }
}

}  // namespace

TCipher_3TDES::TCipher_3TDES() {
    for (auto& stage : m_stage) stage = std::make_unique<TCipher_1DES>();
}

TCipher_3TDES::~TCipher_3TDES() = default;

void TCipher_3TDES::SetKey(const uint8_t* key, size_t length) {
    // Cleared before anything can throw, so a refused key leaves the object unusable rather than
    // keyed with a mix of old and new stages.
    m_keyed = false;
    if (length == 0 || length > kKeyLength) throw ECipherException("Invalid key length for triple DES");
    // Zero-initialised, so a 16-byte key leaves bytes 16-23 at zero and stage 2 is keyed with
    // eight zero bytes.
    std::array<uint8_t, kKeyLength> full{};
    std::memcpy(full.data(), key, length);
    for (size_t i = 0; i < 3; ++i) m_stage[i]->SetKey(full.data() + i * kLane, kLane);
    full.fill(0);
    m_keyed = true;
}

void TCipher_3TDES::EncryptBlock(const uint8_t* in, uint8_t* out) const {
    if (!m_keyed) throw ECipherException("Cipher used before its key was set");
    if (out != in) std::memmove(out, in, kBlockLength);
    RunLanes(*m_stage[0], Direction::kEncrypt, out);
    RotateWordsForward(out);
    RunLanes(*m_stage[1], Direction::kDecrypt, out);
    RotateWordsForward(out);
    RunLanes(*m_stage[2], Direction::kEncrypt, out);
}

void TCipher_3TDES::DecryptBlock(const uint8_t* in, uint8_t* out) const {
    if (!m_keyed) throw ECipherException("Cipher used before its key was set");
    if (out != in) std::memmove(out, in, kBlockLength);
    // The exact mirror of EncryptBlock: stages run in reverse order, the middle stage encrypts,
    // and each rotation is undone before the stage that preceded it.
    RunLanes(*m_stage[2], Direction::kDecrypt, out);
    RotateWordsBack(out);
    RunLanes(*m_stage[1], Direction::kEncrypt, out);
    RotateWordsBack(out);
    RunLanes(*m_stage[0], Direction::kDecrypt, out);
}

}  // namespace quorvane
