#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace norvale::test {

// A part of a window found by its object name, or nullptr.
template <typename T>
T* FindPart(const QObject& root, const char* name) {
    return root.findChild<T*>(QString::fromLatin1(name));
}

// A part that must be there: the test fails where it is missing.
template <typename T>
T* Part(const QObject& root, const char* name) {
    T* found = FindPart<T>(root, name);
    EXPECT_NE(found, nullptr) << "the window has no " << name;
    return found;
}

}  // namespace norvale::test
