#pragma once

#include <QObject>
#include <QPointer>
#include <initializer_list>
#include <vector>

namespace norvale {

// The commands (actions and widgets) that one switch disables and enables again: the
// commands that read or change the lists or the rules, while a long run works on
// them. Each command gets back the state it had before, so one that was disabled for
// its own reason stays so. Switches nest: only the last Enable gives them back.
class TCommandGroup {
public:
    void Add(QObject* command);
    void Add(std::initializer_list<QObject*> commands);

    void Disable();
    void Enable();
    bool Disabled() const { return depth_ > 0; }

    // A command's enabled state, for an action or a widget alike.
    static bool IsEnabled(const QObject* command);
    static void SetEnabled(QObject* command, bool on);

private:
    std::vector<QPointer<QObject>> commands_;
    std::vector<bool> enabledBefore_;
    int depth_ = 0;
};

}  // namespace norvale
