// Shared pieces of the Store tests: a store on the in-memory file system, small schema builders and
// helpers that walk a cursor.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "store/file/Store.h"
#include "store/platform/File.h"

namespace quorvane {
// Readable references in test failures.
inline void PrintTo(const RecordRef& ref, std::ostream* os) {
    *os << ref.page << "/" << ref.slot;
}
}  // namespace quorvane

namespace quorvane::tabletest {

inline FieldDef MakeField(const std::string& name, FieldType type, uint32_t size = 0) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// A store file on an in-memory file system, created in the constructor.
class StoreFileFixture : public ::testing::Test {
protected:
    explicit StoreFileFixture(std::string password = {})
        : m_fs(NewMemoryFileSystem()), m_password(std::move(password)) {
        StoreCreateOptions options;
        options.password.password = m_password;
        Store::CreateFile(*m_fs, m_path, options);
        m_store = Open();
    }

    std::shared_ptr<Store> Open() {
        StoreOpenOptions options;
        options.password.password = m_password;
        return Store::Open(*m_fs, m_path, options);
    }
    // Closes the store (every holder must have let go) and opens it again.
    void Reopen() {
        std::weak_ptr<Store> old = m_store;
        m_store.reset();
        ASSERT_TRUE(old.expired()) << "something still holds the store";
        m_store = Open();
    }
    void ExpectSound() {
        std::vector<std::string> faults = m_store->Check();
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
    }

    // The records a cursor passes from one end to the other, always listed first to last.
    static std::vector<RecordRef> Walk(TableCursor& cursor, bool forward = true) {
        std::vector<RecordRef> refs;
        for (bool ok = forward ? cursor.First() : cursor.Last(); ok; ok = forward ? cursor.Next() : cursor.Prior())
            refs.push_back(cursor.Current());
        if (!forward) std::reverse(refs.begin(), refs.end());
        return refs;
    }

    std::unique_ptr<FileSystem> m_fs;
    std::string m_path = "/stores/test.abs";
    std::string m_password;
    std::shared_ptr<Store> m_store;
};

}  // namespace quorvane::tabletest
