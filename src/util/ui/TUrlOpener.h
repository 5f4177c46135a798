#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace norvale {

// Opens a web address in the desktop's default browser. When the desktop cannot open
// it (no browser), an error box over parent names the address. Tests replace the
// opener to watch which addresses the program asks for and to answer in the desktop's
// place; nothing is opened for them.
class TUrlOpener {
public:
    static void Open(const QString& address, QWidget* parent = nullptr);
    // The opener answers whether the address was opened; empty restores the desktop's.
    static void SetOpener(std::function<bool(const QString&)> opener);
};

}  // namespace norvale
