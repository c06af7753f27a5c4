// Shared pieces of the B-tree tests: entries of K-byte keys (a signed 32-bit number followed by
// bytes derived from it) and V-byte values, their comparator, and a sorted model of a tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/common/Bytes.h"
#include "store/file/BTree.h"
#include "store/file/BTreePage.h"
#include "tests/support/store/MemoryPageStore.h"

namespace quorvane::test {

struct TreeShape {
    uint32_t pageSize;
    uint16_t keyLength;
    uint16_t valueLength;
};

// Keys: the number first (signed, little-endian), then filler bytes that depend on the number only,
// so equal numbers give equal keys. Values: an unsigned number, compared by value.
inline int CompareEntries(uint16_t keyLength, uint16_t valueLength, const uint8_t* keyA, const uint8_t* valueA,
                          const uint8_t* keyB, const uint8_t* valueB) {
    // The number is compared as a signed value before any byte, so key -1 sorts before key 0 even
    // though its stored bytes start 0xFF; keyLength must be at least 4, since the key begins with
    // that 32-bit number.
    int32_t a = LoadLE<int32_t>(keyA), b = LoadLE<int32_t>(keyB);
    if (a != b) return a < b ? -1 : 1;
    // Only reached when the numbers tie; for keys built by EntryCodec::Key the filler then ties as
    // well, so in practice the order falls through to the values.
    if (int order = std::memcmp(keyA + 4, keyB + 4, keyLength - 4u)) return order;
    // A null value compares below any real value of the same key, and two nulls are equal: null
    // against non-null gives 0 - 1 = -1.
    if (!valueA || !valueB) return (valueA ? 1 : 0) - (valueB ? 1 : 0);
    // The value bytes are read from the last one down, so they compare as a little-endian unsigned
    // number: 256 (bytes 0,1) ranks above 1 (bytes 1,0) because byte 1 is checked first.
    for (int i = valueLength - 1; i >= 0; --i) {
        if (valueA[i] != valueB[i]) return valueA[i] < valueB[i] ? -1 : 1;
    }
    return 0;
}

// One tree entry with its own copies of the key and value bytes, at the lengths of the codec that
// made it.
struct Entry {
    std::vector<uint8_t> key, value;
};

class EntryCodec {
public:
    explicit EntryCodec(const TreeShape& shape) : m_keyLength(shape.keyLength), m_valueLength(shape.valueLength) {}

    std::vector<uint8_t> Key(int32_t number) const {
        std::vector<uint8_t> key(m_keyLength);
        StoreLE<int32_t>(key.data(), number);
        // Byte i takes the low 8 bits of number * 7 + i; for number 2 and i = 4 that is 18.
        for (size_t i = 4; i < key.size(); ++i) key[i] = static_cast<uint8_t>(number * 7 + i);
        return key;
    }
    std::vector<uint8_t> Value(uint64_t number) const {
        std::vector<uint8_t> value(m_valueLength);
        // Byte i holds bits 8i to 8i+7 of the number, little-endian, which is the order
        // CompareEntries reads back from the top byte down.
        for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<uint8_t>(number >> (8 * i));
        return value;
    }
    Entry Make(int32_t key, uint64_t value) const { return {Key(key), Value(value)}; }
    int32_t KeyNumber(const uint8_t* key) const { return LoadLE<int32_t>(key); }

    BTreeComparator Comparator() const {
        // Copied into locals so the lambda captures plain values rather than this, and the
        // comparator stays usable by the tree whatever becomes of the codec.
        uint16_t keyLength = m_keyLength, valueLength = m_valueLength;
        return [keyLength, valueLength](const uint8_t* keyA, const uint8_t* valueA, const uint8_t* keyB,
                                        const uint8_t* valueB) {
            return CompareEntries(keyLength, valueLength, keyA, valueA, keyB, valueB);
        };
    }
    int Compare(const Entry& a, const Entry& b) const {
        return CompareEntries(m_keyLength, m_valueLength, a.key.data(), a.value.data(), b.key.data(), b.value.data());
    }

private:
    uint16_t m_keyLength, m_valueLength;
};

// The model: entries sorted by the same comparator as the tree.
class EntryModel {
public:
    // Strict ordering for the multiset built on EntryCodec::Compare; the codec it points to must
    // outlive the model.
    struct Less {
        const EntryCodec* codec;
        bool operator()(const Entry& a, const Entry& b) const { return codec->Compare(a, b) < 0; }
    };
    using Set = std::multiset<Entry, Less>;

    explicit EntryModel(const EntryCodec& codec) : entries(Less{&codec}) {}
    Set entries;
};

// A tree on its own in-memory store.
struct TreeFixture {
    // Members are built in declaration order (store, codec, root, tree), so the store exists
    // before BTree::Create and the root page number is known before tree is built; reordering the
    // fields below would break this.
    explicit TreeFixture(const TreeShape& shape, int32_t table = 7)
        : store(shape.pageSize),
          codec(shape),
          root(BTree::Create(store, shape.keyLength, table)),
          tree(store, root, shape.keyLength, shape.valueLength, codec.Comparator()) {}

    void Insert(const Entry& entry) { tree.Insert(entry.key.data(), entry.value.data()); }
    bool Erase(const Entry& entry) { return tree.Erase(entry.key.data(), entry.value.data()); }

    // Collects the messages from BTree::Check; an empty list means no fault was found.
    std::vector<std::string> Faults() {
        std::vector<std::string> faults;
        tree.Check(faults);
        return faults;
    }

    // Levels from the root down to the leaves, following first children.
    int Depth() {
        // A tree whose root is a leaf has depth 1; each step down through child 0 adds one, so a
        // root with leaf children gives 2.
        int depth = 1;
        for (PageRef page = store.ReadPage(root); !BTreePage(*page).IsLeaf(); ++depth)
            page = store.ReadPage(BTreePage(*page).Child(0, tree.KeyLength()));
        return depth;
    }

    MemoryPageStore store;
    EntryCodec codec;
    uint32_t root;
    BTree tree;
};

// Rebuilds the value as a little-endian number from its first valueLength bytes and prints "(key
// number, value number)" for failure messages.
inline std::string Describe(const EntryCodec& codec, const uint8_t* key, const uint8_t* value, size_t valueLength) {
    uint64_t number = 0;
    for (size_t i = 0; i < valueLength; ++i) number |= static_cast<uint64_t>(value[i]) << (8 * i);
    return "(" + std::to_string(codec.KeyNumber(key)) + ", " + std::to_string(number) + ")";
}

// Walks the whole tree forwards and backwards with a cursor and compares it with the model; also
// Count() and Check().
inline void ExpectSameAsModel(TreeFixture& fixture, const EntryModel& model) {
    BTree& tree = fixture.tree;
    const EntryCodec& codec = fixture.codec;
    EXPECT_EQ(tree.Count(), model.entries.size());
    std::vector<std::string> faults = fixture.Faults();
    // gtest evaluates the streamed message only when the check fails, so faults.front() is read
    // only when the list is not empty.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();

    BTree::Cursor cursor(tree);
    auto expected = model.entries.begin();
    size_t position = 0;
    // The cursor, the model iterator and position move together; First returns false on an empty
    // tree, so the loop body never runs then.
    for (bool more = cursor.First(); more; more = cursor.Next(), ++expected, ++position) {
        // Checked before expected is dereferenced, so a tree with extra entries fails here instead
        // of reading past the model's end.
        ASSERT_NE(expected, model.entries.end()) << "tree has more entries than the model";
        ASSERT_EQ(0, CompareEntries(tree.KeyLength(), tree.ValueLength(), cursor.Key(), cursor.Value(),
                                    expected->key.data(), expected->value.data()))
            << "forward at " << position << ": tree "
            << Describe(codec, cursor.Key(), cursor.Value(), tree.ValueLength()) << ", model "
            << Describe(codec, expected->key.data(), expected->value.data(), tree.ValueLength());
    }
    // When the cursor runs out, the model must also be used up, or the tree is missing entries.
    ASSERT_EQ(expected, model.entries.end()) << "tree ends after " << position << " entries";
    // Having stepped past the last entry, the cursor must be invalid and have no rank.
    EXPECT_FALSE(cursor.Valid());
    EXPECT_FALSE(cursor.Rank());

    // Ranks: every entry's rank is its place in the model, and a seek by rank lands on that entry.
    EXPECT_EQ(tree.RankedEntries(), model.entries.size());
    BTree::Cursor ranked(tree);
    position = 0;
    for (auto entry = model.entries.begin(); entry != model.entries.end(); ++entry, ++position) {
        // Ranks count from zero in comparator order, so rank n must land on the model's n-th
        // entry.
        ASSERT_TRUE(ranked.SeekRank(position)) << "rank " << position;
        ASSERT_EQ(0, CompareEntries(tree.KeyLength(), tree.ValueLength(), ranked.Key(), ranked.Value(),
                                    entry->key.data(), entry->value.data()))
            << "rank " << position << ": tree " << Describe(codec, ranked.Key(), ranked.Value(), tree.ValueLength())
            << ", model " << Describe(codec, entry->key.data(), entry->value.data(), tree.ValueLength());
        ASSERT_EQ(ranked.Rank(), std::optional<uint64_t>(position));
    }
    // A rank equal to the entry count is one past the end: the seek fails and leaves the cursor
    // invalid.
    EXPECT_FALSE(ranked.SeekRank(model.entries.size()));
    EXPECT_FALSE(ranked.Valid());

    // The backward walk reuses the first cursor; Last repositions it after it ran off the end.
    auto reverse = model.entries.rbegin();
    for (bool more = cursor.Last(); more; more = cursor.Prior(), ++reverse) {
        ASSERT_NE(reverse, model.entries.rend());
        ASSERT_EQ(0, CompareEntries(tree.KeyLength(), tree.ValueLength(), cursor.Key(), cursor.Value(),
                                    reverse->key.data(), reverse->value.data()));
    }
    ASSERT_EQ(reverse, model.entries.rend());
}

}  // namespace quorvane::test
