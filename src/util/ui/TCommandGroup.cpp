#include "util/ui/TCommandGroup.h"

#include <QAction>
#include <QWidget>

namespace norvale {

void TCommandGroup::Add(QObject* command) {
    commands_.emplace_back(command);
    // A command added while the group is disabled joins it disabled.
    if (depth_ > 0) {
        enabledBefore_.push_back(IsEnabled(command));
        SetEnabled(command, false);
    }
}

void TCommandGroup::Add(std::initializer_list<QObject*> commands) {
    for (QObject* command : commands) Add(command);
}

bool TCommandGroup::IsEnabled(const QObject* command) {
    if (const auto* action = qobject_cast<const QAction*>(command))
        return action->isEnabled();
    // A widget's own state, not its parent's: a button on a disabled toolbar is still
    // one to give back enabled.
    if (const auto* widget = qobject_cast<const QWidget*>(command))
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    return false;
}

void TCommandGroup::SetEnabled(QObject* command, bool on) {
    if (auto* action = qobject_cast<QAction*>(command))
        action->setEnabled(on);
    else if (auto* widget = qobject_cast<QWidget*>(command))
        widget->setEnabled(on);
}

void TCommandGroup::Disable() {
    if (depth_++ > 0)
        return;
    enabledBefore_.clear();
    for (const QPointer<QObject>& command : commands_) {
        enabledBefore_.push_back(command && IsEnabled(command));
        if (command)
            SetEnabled(command, false);
    }
}

void TCommandGroup::Enable() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    for (std::size_t i = 0; i < commands_.size() && i < enabledBefore_.size(); ++i)
        if (commands_[i])
            SetEnabled(commands_[i], enabledBefore_[i]);
    enabledBefore_.clear();
}

}  // namespace norvale
