/*
 * Moves a Cursor through the leaf level of a tree. First, Last and Seek position it through the
 * tree's descent helpers. Next and Prior step within the current leaf or follow the leaf chain,
 * skipping empty leaves. Each positioning copies the entry into m_key and m_value and records the
 * tree's version. When that version has moved, Next and Prior re-find the copy with Reseek before
 * stepping, and CountLink bounds how many chain links a walk may follow.
 */
#include <cstring>

#include "store/file/BTree.h"
#include "store/file/BTreePage.h"

namespace quorvane {

BTree::Cursor::Cursor(BTree& tree) : m_tree(tree), m_key(tree.KeyLength()), m_value(tree.ValueLength()) {}

const uint8_t* BTree::Cursor::Key() const {
    return m_key.data();
}

const uint8_t* BTree::Cursor::Value() const {
    return m_value.data();
}

bool BTree::Cursor::SetPosition(const PageRef& page, uint16_t entry) {
    // The entry is copied out so that Key and Value stay readable after the page changes.
    const uint8_t* bytes = BTreePage(*page).Entry(entry, m_tree.m_keyLength + m_tree.m_valueLength);
    std::memcpy(m_key.data(), bytes, m_key.size());
    std::memcpy(m_value.data(), bytes + m_key.size(), m_value.size());
    m_page = page;
    m_entry = entry;
    // Next and Prior compare this version to learn whether they must re-seek.
    m_version = m_tree.Version();
    m_valid = true;
    return true;
}

bool BTree::Cursor::Invalidate() {
    m_valid = false;
    // Dropping the reference stops an invalid cursor from holding its page.
    m_page.reset();
    return false;
}

bool BTree::Cursor::First() {
    m_links = 0;
    PageRef leaf = m_tree.EdgeLeaf(false);
    // Only an empty root leaf has no entries: every other page keeps at least one.
    if (BTreePage(*leaf).Count() == 0) return Invalidate();
    return SetPosition(leaf, 0);
}

bool BTree::Cursor::Last() {
    m_links = 0;
    PageRef leaf = m_tree.EdgeLeaf(true);
    uint16_t count = BTreePage(*leaf).Count();
    if (count == 0) return Invalidate();
    return SetPosition(leaf, count - 1);
}

bool BTree::Cursor::Seek(const uint8_t* key, const uint8_t* value) {
    m_links = 0;
    uint16_t entry = 0;
    PageRef page = m_tree.SeekEntry(key, value, entry);
    if (!page) return Invalidate();
    return SetPosition(page, entry);
}

PageRef BTree::Cursor::Reseek(uint16_t& entry, bool& exact) {
    m_links = 0;
    PageRef page = m_tree.SeekEntry(m_key.data(), m_value.data(), entry);
    exact = false;
    if (page) {
        const uint8_t* bytes = BTreePage(*page).Entry(entry, m_tree.m_keyLength + m_tree.m_valueLength);
        // The full comparator is used, value included, so only the very entry saved counts as
        // exact.
        exact = m_tree.m_compare(bytes, bytes + m_key.size(), m_key.data(), m_value.data()) == 0;
    }
    return page;
}

bool BTree::Cursor::Next() {
    if (!m_valid) return false;
    if (m_version != m_tree.Version()) {
        uint16_t entry = 0;
        bool exact = false;
        PageRef page = Reseek(entry, exact);
        if (!page) return Invalidate();
        // The saved entry is gone: the first entry after it is the one that followed it.
        if (!exact) return SetPosition(page, entry);
        // The saved entry is still there: the cursor stands on it so that the step moves past it.
        SetPosition(page, entry);
    }
    return StepForward();
}

bool BTree::Cursor::Prior() {
    if (!m_valid) return false;
    if (m_version != m_tree.Version()) {
        uint16_t entry = 0;
        bool exact = false;
        PageRef page = Reseek(entry, exact);
        // Nothing at or after the saved entry: the one before it is the last of the tree.
        if (!page) return Last();
        // The found entry is at or after the saved one, so stepping back from it reaches the entry
        // before the saved one.
        SetPosition(page, entry);
    }
    return StepBack();
}

void BTree::Cursor::CountLink(bool forward, uint32_t pageNo) {
    // Each direction meets each page of a level once, so turning round starts the count again.
    if (forward != m_forward) {
        m_forward = forward;
        m_links = 0;
    }
    // For example, in a file of 10 pages, an 11th link followed in one direction throws.
    if (++m_links > m_tree.m_pages.PageCount()) m_tree.ThrowIntegrity(pageNo, 0);
}

bool BTree::Cursor::StepForward() {
    BTreePage leaf(*m_page);
    if (m_entry + 1u < leaf.Count()) return SetPosition(m_page, m_entry + 1);
    for (int32_t next = leaf.Next(); next != BTreePage::kNoPage;) {
        CountLink(true, static_cast<uint32_t>(next));
        PageRef page = m_tree.Load(static_cast<uint32_t>(next));
        BTreePage following(*page);
        if (following.Count() > 0) return SetPosition(page, 0);
        next = following.Next();
    }
    return Invalidate();
}

bool BTree::Cursor::StepBack() {
    if (m_entry > 0) return SetPosition(m_page, m_entry - 1);
    for (int32_t prev = BTreePage(*m_page).Prev(); prev != BTreePage::kNoPage;) {
        CountLink(false, static_cast<uint32_t>(prev));
        PageRef page = m_tree.Load(static_cast<uint32_t>(prev));
        BTreePage preceding(*page);
        if (preceding.Count() > 0) return SetPosition(page, preceding.Count() - 1);
        prev = preceding.Prev();
    }
    return Invalidate();
}

}  // namespace quorvane
