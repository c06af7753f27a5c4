/*
 * Reads the system clipboard's plain text and converts it to Windows-1252 with FromQt; when there
 * is no clipboard object it returns an empty string.
 */
#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "ui/QtText.h"

namespace hadr::ui {

std::string QtClipboard::Text() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? FromQt(clipboard->text()) : std::string();
}

}  // namespace hadr::ui
