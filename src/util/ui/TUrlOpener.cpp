#include "util/ui/TUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include "util/ui/TPrompts.h"

namespace norvale {

namespace {
std::function<bool(const QString&)>& Opener() {
    static std::function<bool(const QString&)> opener;
    return opener;
}

QString CannotOpenText(const QString& address) {
    return QStringLiteral("The web page \"%1\" cannot be opened: no web browser could be started.")
        .arg(address);
}
}  // namespace

void TUrlOpener::Open(const QString& address, QWidget* parent) {
    const bool opened = Opener() ? Opener()(address) : QDesktopServices::openUrl(QUrl(address));
    // Without a word the user would click again and again, and never learn the address.
    if (!opened)
        TPrompts::Error(parent, CannotOpenText(address));
}

void TUrlOpener::SetOpener(std::function<bool(const QString&)> opener) {
    Opener() = std::move(opener);
}

}  // namespace norvale
