// Hashing of values and records for the sets and maps of a query's scan (DISTINCT rows, groups,
// distinct aggregate arguments). Equality is the values' own: exact, so "abc" and "ABC" differ.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_set>

#include "store/common/Value.h"
#include "store/file/Store.h"

namespace quorvane {

struct ValueHash {
    size_t operator()(const Value& v) const {
        size_t h = std::hash<int>()(static_cast<int>(v.kind));
        auto mix = [&h](size_t x) { h ^= x + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        switch (v.kind) {
            case Value::Kind::kNull:
                break;
            case Value::Kind::kFloat:
                mix(std::hash<double>()(v.f == 0 ? 0.0 : v.f));
                break;
            case Value::Kind::kString:
            case Value::Kind::kBytes:
                mix(std::hash<std::string>()(v.s));
                break;
            default:
                mix(std::hash<int64_t>()(v.i));
                break;
        }
        return h;
    }
};

struct RecordHash {
    size_t operator()(const Record& r) const {
        size_t h = r.size();
        for (const Value& v : r) h = h * 1000003u ^ ValueHash()(v);
        return h;
    }
};

// Rows already kept, by the values that make them distinct.
class SeenRows {
public:
    // False when an equal combination was seen before; otherwise remembers it.
    bool Add(Record values) { return m_seen.insert(std::move(values)).second; }

private:
    std::unordered_set<Record, RecordHash> m_seen;
};

}  // namespace quorvane
