// The system clipboard as the core's Clipboard (core/Clipboard.h): its plain text, in Windows-1252.
#pragma once

#include "core/Clipboard.h"

namespace hadr::ui {

class QtClipboard : public Clipboard {
public:
    std::string Text() const override;
};

}  // namespace hadr::ui
