#pragma once

#include <cstddef>

namespace norvale {

// Records (or list lines) between two progress reports of a long run. Each report is
// where the window handles its pending events, so it also sets how soon a Cancel acts.
constexpr std::size_t kProgressStep = 3000;

}  // namespace norvale
