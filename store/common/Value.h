// One field value as the engine hands it around: null, or a value of one kind.
// Strings are 8-bit (Windows-1252) bytes. Dates are engine day numbers (day 1 = 1 Jan of year 1,
// i.e. the framework's days since 30 Dec 1899 plus 693594); times are milliseconds since midnight;
// a date-time is day number * 86400000 + milliseconds.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

struct Value {
    enum class Kind : uint8_t { kNull, kInteger, kFloat, kString, kBoolean, kDate, kTime, kDateTime, kBytes };

    Kind kind = Kind::kNull;
    int64_t i = 0;  // integer, boolean (0/1), date, time, date-time
    double f = 0;   // float, currency
    std::string s;  // string, bytes, memo and blob contents

    static Value Null() { return {}; }
    static Value Integer(int64_t v) {
        Value x;
        x.kind = Kind::kInteger;
        x.i = v;
        return x;
    }
    static Value Float(double v) {
        Value x;
        x.kind = Kind::kFloat;
        x.f = v;
        return x;
    }
    static Value String(std::string v) {
        Value x;
        x.kind = Kind::kString;
        x.s = std::move(v);
        return x;
    }
    static Value Boolean(bool v) {
        Value x;
        x.kind = Kind::kBoolean;
        x.i = v ? 1 : 0;
        return x;
    }
    static Value Date(int32_t dayNumber) {
        Value x;
        x.kind = Kind::kDate;
        x.i = dayNumber;
        return x;
    }
    static Value Time(int32_t ms) {
        Value x;
        x.kind = Kind::kTime;
        x.i = ms;
        return x;
    }
    static Value DateTime(int64_t v) {
        Value x;
        x.kind = Kind::kDateTime;
        x.i = v;
        return x;
    }
    static Value Bytes(std::string v) {
        Value x;
        x.kind = Kind::kBytes;
        x.s = std::move(v);
        return x;
    }

    bool IsNull() const { return kind == Kind::kNull; }
    bool AsBool() const { return i != 0; }

    friend bool operator==(const Value& a, const Value& b) {
        return a.kind == b.kind && a.i == b.i && a.f == b.f && a.s == b.s;
    }
};

}  // namespace quorvane
