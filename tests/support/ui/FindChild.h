// The child widget (or action) of that type and object name. A missing one ends the running test as
// failed, through an exception gtest reports with the name, instead of a null pointer dereferenced.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace hadr::ui::test {

template <typename T>
T& FindChild(QObject& root, const char* name) {
    T* child = root.findChild<T*>(QLatin1String(name));
    if (!child) throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named " + name);
    return *child;
}

// The same inside a modal window's event loop, where no exception may pass: a missing child fails the
// test and closes the window, so that the modal call returns; the caller then does nothing more.
template <typename T>
T* FindChildOrClose(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QLatin1String(name));
    if (!child) {
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named " << name;
        window.close();
    }
    return child;
}

}  // namespace hadr::ui::test
