// Field values as the command line writes and reads them in CSV cells (UTF-8): the empty text for
// null, dates M/d/yyyy, times h:mm:ss AM (with .zzz when there are milliseconds), date-times as a
// date, a blank and a time, Booleans True/False, numbers in plain decimal, binary values in
// hexadecimal, texts converted between UTF-8 and the store's Windows-1252 bytes.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "store/file/Schema.h"

namespace hadr::cli {

// A cell that cannot become a value of its field; the text says what was expected.
class FieldTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws FieldTextError when values of the field's type have no text form here (wide texts).
void RequireTextForm(const quorvane::FieldDef& field);

std::string ValueToText(const quorvane::FieldDef& field, const quorvane::Value& value);
// Empty text gives null (the store cannot tell an empty text from null anyway). Throws
// FieldTextError for text that does not fit the field's type or size, or characters outside
// Windows-1252.
quorvane::Value TextToValue(const quorvane::FieldDef& field, std::string_view text);

// M/d/yyyy of an engine day number, and back (nullopt-free: throws FieldTextError).
std::string DateToText(int32_t dayNumber);
int32_t TextToDate(std::string_view text);

}  // namespace hadr::cli
