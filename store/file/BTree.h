// B-trees over index pages (type 12). Entries have a fixed-width key and a fixed-width leaf value;
// node entries carry the key and a 4-byte child page number. Entries are kept in the order of the
// comparator over (key, value), so equal keys are told apart by their value and every entry can
// be found and erased directly. The root page keeps its number for the life of the tree.
//
// Page layout of the data area: the 18-byte header (root flag, leaf flag, previous and next page on
// the level, first-root flag, reference flag 0, key length, entry count, extra length 0) and the
// entries at a fixed width.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "store/file/PageStore.h"

namespace quorvane {

// Orders entries: <0, 0, >0 over (keyA, valueA) and (keyB, valueB). A null value pointer stands for
// "the smallest value of that key" (used by Seek with a key alone). Node entries are compared with
// their stored separator's value.
using BTreeComparator =
    std::function<int(const uint8_t* keyA, const uint8_t* valueA, const uint8_t* keyB, const uint8_t* valueB)>;

class BTree {
public:
    // A new empty tree: one leaf that is also the root. Returns the root page number.
    static uint32_t Create(PageStore& pages, uint16_t keyLength, int32_t ownerTable);

    BTree(PageStore& pages, uint32_t rootPage, uint16_t keyLength, uint16_t valueLength, BTreeComparator compare);

    uint32_t RootPage() const { return m_root; }
    uint16_t KeyLength() const { return m_keyLength; }
    uint16_t ValueLength() const { return m_valueLength; }

    void Insert(const uint8_t* key, const uint8_t* value);
    // Removes the entry equal to (key, value) under the comparator; false when there is none.
    bool Erase(const uint8_t* key, const uint8_t* value);
    // Finds the first entry whose key compares equal to key (value ignored); copies its value.
    bool Find(const uint8_t* key, uint8_t* valueOut);
    // Releases every page of the tree except the root, and empties the root.
    void Clear();
    // Releases every page of the tree, the root included.
    void Drop();
    uint64_t Count();
    // Bumped by every change; cursors use it to know when to re-seek.
    uint64_t Version() const { return *m_version; }

    // Walks every page; appends one line per fault (order, links, levels, counts).
    void Check(std::vector<std::string>& faults);

    class Cursor {
    public:
        explicit Cursor(BTree& tree);
        bool First();
        bool Last();
        // Positions on the first entry >= (key, value); value may be null.
        bool Seek(const uint8_t* key, const uint8_t* value);
        bool Next();
        bool Prior();
        bool Valid() const { return m_valid; }
        const uint8_t* Key() const;
        const uint8_t* Value() const;

    private:
        void Revalidate();
        BTree& m_tree;
        bool m_valid = false;
        uint32_t m_page = 0;
        uint16_t m_entry = 0;
        uint64_t m_version = 0;
        std::vector<uint8_t> m_key, m_value;  // copy of the current entry, to re-seek after changes
    };

private:
    friend class Cursor;
    PageStore& m_pages;
    uint32_t m_root;
    uint16_t m_keyLength;
    uint16_t m_valueLength;
    BTreeComparator m_compare;
    std::shared_ptr<uint64_t> m_version;
};

}  // namespace quorvane
