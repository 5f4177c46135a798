/*
 * Installs a new TScriptedPrompts as the program's prompt handler for the scope's life, keeps a
 * pointer for the test, and clears the handler at the end.
 */
#include "support/qt/TScriptedPrompts.h"

#include <memory>

namespace norvale::test {

TScriptedPromptsScope::TScriptedPromptsScope() {
    auto prompts = std::make_unique<TScriptedPrompts>();
    prompts_ = prompts.get();
    TPrompts::SetHandler(std::move(prompts));
}

TScriptedPromptsScope::~TScriptedPromptsScope() {
    TPrompts::SetHandler(nullptr);
}

}  // namespace norvale::test
