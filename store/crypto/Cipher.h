// The interface every block cipher of the store's cipher codes sits behind. A cipher object holds
// only its key schedule; the chaining state of a buffer lives in the chaining routines
// (CipherChain.h), so one keyed object can serve many buffers.
//
// Thread safety: a keyed object may keep scratch state inside its implementation, so one object must
// not be used by two threads at once (CipherCache.h serialises its users).
// Errors: SetKey throws ECipherException (store/common/Errors.h) for a key the algorithm refuses;
// the block routines throw ECipherException when called before SetKey.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

class TCipher {
public:
    virtual ~TCipher() = default;
    TCipher(const TCipher&) = delete;
    TCipher& operator=(const TCipher&) = delete;

    // Bytes per block (B).
    virtual size_t BlockLength() const = 0;
    // The longest key the cipher takes; the key made from a password is cut to this length.
    virtual size_t MaxKeyLength() const = 0;
    // Keys the cipher with the standard key schedule for this key length.
    virtual void SetKey(const uint8_t* key, size_t length) = 0;

    // One block; in and out may be the same block.
    virtual void EncryptBlock(const uint8_t* in, uint8_t* out) const = 0;
    virtual void DecryptBlock(const uint8_t* in, uint8_t* out) const = 0;
    // out[i] = D(in[i]) xor xorBlocks[i] for `count` blocks; in and out may be the same buffer.
    // Ciphers whose library can decrypt several blocks at once override this.
    virtual void DecryptBlocksXor(const uint8_t* in, const uint8_t* xorBlocks, uint8_t* out, size_t count) const;

protected:
    TCipher() = default;
};

}  // namespace quorvane
