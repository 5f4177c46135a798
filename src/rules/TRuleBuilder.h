#pragma once

#include <string>

#include "rules/TRule.h"

namespace norvale {

// What the rule editor's controls hold ("rules add" fills the same values).
struct TRuleEditorValues {
    std::string keyword;
    TKeyPosition position = TKeyPosition::Anywhere;
    std::string excludeKeyword;
    bool noDashes = false;
    bool noDigits = false;
    std::string lengthText = "12";
    TLengthChoice length = TLengthChoice::NoMatter;
    TExtensionMask extensions = kAllExtensions;
};

// The rule that "Insert Rule" appends, checked. No validation beyond the keyword boxes'
// limit: a keyword or excluded keyword longer than kMaxKeywordLength is refused.
TRule BuildRule(const TRuleEditorValues& values);

// The editor's values that give rule again (check mark aside); a position the editor
// does not offer (Unmarked) shows as anywhere, and a rule without a length test keeps
// the editor's initial number.
TRuleEditorValues EditorValuesOf(const TRule& rule);

// Lower-cases ASCII letters and trims blanks and control characters at both ends.
std::string LowerTrimmed(std::string_view text);

}  // namespace norvale
