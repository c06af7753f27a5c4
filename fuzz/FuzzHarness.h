// Pieces shared by the fuzz targets of this folder: a reader over the fuzzer's input, the small
// reference stores the store targets start from, the page edits they apply to them, the walk that
// reads a whole store back, and the line between an expected engine error and a finding.
//
// A finding is reported by aborting (Finding), so that libFuzzer and the replay test both see it;
// engine errors (EABSException, EABSEngineError, EDatabaseError) are ordinary outcomes of bad input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/common/Errors.h"

namespace quorvane {
class Store;
}

namespace quorvane::fuzz {

// Hands out the input's bytes front to back; past the end every read gives zeros.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
    bool Empty() const { return m_at >= m_size; }
    size_t Remaining() const { return m_size - m_at; }
    // The rest of the input as text.
    std::string Rest() {
        std::string text(reinterpret_cast<const char*>(m_data) + m_at, m_size - m_at);
        m_at = m_size;
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A small store made once per process in memory: one table "Ledger" with a field of every kind the
// register uses (and a float and a blob), three indexes (one unique, one descending), a dozen records
// with nulls, short memos on shared blob pages and long ones spanning pages.
struct ReferenceStore {
    std::string bytes;     // the whole file
    std::string plain;     // the same with every sealed page's data area decrypted
    std::string password;  // empty: a plain store
    uint8_t cipherCode = 0;
    uint16_t pageSize = 0;
    uint32_t pageCount = 0;
};

const ReferenceStore& EncryptedReference();
const ReferenceStore& PlainReference();

// The reference with edits read from the input applied to the plain content of its pages (and to the
// file's first bytes): each edit is a page byte (the page, or the head when it names one past the
// last page), a word (offset and kind of edit) and a value. Every page an edit touched is sealed
// again (checksum and encryption) when its header asks for it, so that edits reach past the checksum.
std::string EditedStore(const ReferenceStore& reference, FuzzInput& input);

// Reads every table through every index in both directions, every record with its blobs. A walk
// that does not end is a finding.
void ReadEverything(Store& store);

// Runs `action`; true when it returned, false when it raised an engine error. Anything else escapes.
template <class Action>
bool EngineErrorsExpected(Action&& action) {
    try {
        action();
        return true;
    } catch (const EABSException&) {
    } catch (const EABSEngineError&) {
    } catch (const EDatabaseError&) {
    }
    return false;
}

[[noreturn]] void Finding(const std::string& what);

}  // namespace quorvane::fuzz
