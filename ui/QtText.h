// Conversions at the widget edge: the engine and the core keep Windows-1252 bytes, Qt keeps Unicode.
#pragma once

#include <QString>
#include <string>

#include "store/platform/Windows1252.h"

namespace hadr::ui {

inline QString ToQt(const std::string& text) {
    return QString::fromStdString(quorvane::Windows1252ToUtf8(text));
}

inline std::string FromQt(const QString& text) {
    return quorvane::Utf8ToWindows1252(text.toStdString());
}

}  // namespace hadr::ui
