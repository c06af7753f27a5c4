// A store in memory holding the register table Ledgra (the layout the system's queries read), for the
// SELECT tests, and register records made from a few named fields.
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "store/common/Value.h"
#include "store/file/Store.h"
#include "store/platform/File.h"
#include "tests/support/store/RegisterLayout.h"

namespace quorvane::test {

namespace LF = RegisterField;

class SelectStore {
public:
    SelectStore() : m_fileSystem(NewMemoryFileSystem()) {
        Store::CreateFile(*m_fileSystem, "/select.abs", {});
        m_store = Store::Open(*m_fileSystem, "/select.abs", {});
        m_store->CreateTable(kRegisterTable, RegisterLayoutSchema());
        m_ledgra = m_store->OpenTable(kRegisterTable);
    }
    ~SelectStore() {
        m_ledgra.reset();
        m_store.reset();
    }

    Store& GetStore() { return *m_store; }
    StoredTable& Ledgra() { return *m_ledgra; }
    std::shared_ptr<StoredTable> LedgraPtr() { return m_ledgra; }

    // Appends a register record holding the given fields (the others null); RECNO is assigned.
    RecordRef Add(std::initializer_list<std::pair<int, Value>> fields) {
        Record record(LF::kRegisterCount);
        for (const auto& [field, value] : fields) record[static_cast<size_t>(field)] = value;
        return m_ledgra->Insert(record);
    }
    // Referrer, e-mail and source, the fields most queries read; empty texts stay null.
    RecordRef Add(const std::string& referrer, const std::string& email, const std::string& source = {}) {
        return Add({{LF::REFERRER, Text(referrer)}, {LF::ReferrerEmail, Text(email)}, {LF::Source, Text(source)}});
    }

    static Value Text(const std::string& text) { return text.empty() ? Value() : Value::String(text); }

private:
    std::unique_ptr<FileSystem> m_fileSystem;
    std::shared_ptr<Store> m_store;
    std::shared_ptr<StoredTable> m_ledgra;
};

}  // namespace quorvane::test

namespace quorvane {
// Readable values in failure messages.
inline void PrintTo(const Value& v, std::ostream* out) {
    switch (v.kind) {
        case Value::Kind::kNull:
            *out << "null";
            break;
        case Value::Kind::kString:
            *out << '"' << v.s << '"';
            break;
        case Value::Kind::kBytes:
            *out << "bytes(" << v.s.size() << ")";
            break;
        case Value::Kind::kFloat:
            *out << v.f;
            break;
        default:
            *out << "kind" << static_cast<int>(v.kind) << ":" << v.i;
            break;
    }
}
}  // namespace quorvane
