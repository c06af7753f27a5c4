// Where the core reads the clipboard's text (Paste Name, Paste Date). The Qt program reads the
// system clipboard (ui/QtClipboard.h); the command line and tests hand in a text of their own.
// Texts are Windows-1252 bytes.
#pragma once

#include <string>

namespace hadr {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text; empty when it holds none.
    virtual std::string Text() const = 0;
};

// A clipboard holding a fixed text.
class TextClipboard : public Clipboard {
public:
    explicit TextClipboard(std::string text = {}) : m_text(std::move(text)) {}
    std::string Text() const override { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

private:
    std::string m_text;
};

}  // namespace hadr
