/*
 * Reads and writes the main window's remembered layout as values under one settings key, and
 * parses the comma lists those values hold. Load opens the key read-only and takes each value only
 * when it exists, has the expected type and parses; anything else leaves that field at its
 * default. Column widths and group columns are found by scanning all value names for the ".Widths"
 * and ".Group" suffixes, and the grid name is the part before the suffix. Save writes only the
 * fields that are set, and it never deletes values. ShownOnAScreen decides whether a stored
 * geometry is still visible enough to use.
 */
#include "util/TWindowState.h"

#include <algorithm>
#include <charconv>

#include "util/TRegistry.h"

namespace norvale {

namespace {
constexpr const char* kGeometry = "Geometry";
constexpr const char* kMaximized = "Maximized";
constexpr const char* kMainSplitter = "MainSplitter";
constexpr const char* kUpperSplitter = "UpperSplitter";
constexpr const char* kActiveTab = "ActiveTab";
constexpr std::string_view kWidthsSuffix = ".Widths";
constexpr std::string_view kGroupSuffix = ".Group";

// The pieces of text between the commas; an empty text has none.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        // "1," gives "1" and "", and "1,,2" gives "1", "", "2"; ParseNumber later rejects the
        // empty pieces.
        if (text.empty())
            parts.emplace_back();  // a trailing comma leaves an empty piece
    }
    return parts;
}

std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus but no plus or spaces, the whole text must be used, and a
    // value out of int range fails, so "12a" and "99999999999" both give nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A value's text, or nullopt when it is missing or not text.
std::optional<std::string> TextValue(TRegistry& registry, const std::string& name) {
    TRegDataType type{};
    std::string data;
    // The type is checked first, so a value stored with the wrong kind counts as missing and is
    // not converted.
    if (registry.QueryValue(name, type, data) != kRegOk || type != TRegDataType::String)
        return std::nullopt;
    return registry.ReadString(name);
}

std::optional<int> NumberValue(TRegistry& registry, const std::string& name) {
    TRegDataType type{};
    std::string data;
    if (registry.QueryValue(name, type, data) != kRegOk || type != TRegDataType::DWord)
        return std::nullopt;
    return registry.ReadInteger(name);
}
}  // namespace

// An empty text gives an empty list, not nullopt, so a stored empty splitter stays empty.
std::optional<std::vector<int>> ParseNumberList(std::string_view text) {
    std::vector<int> numbers;
    for (const std::string_view part : SplitAtCommas(text)) {
        const auto number = ParseNumber(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

std::string FormatNumberList(const std::vector<int>& numbers) {
    std::string text;
    for (const int n : numbers) {
        if (!text.empty())
            text += ',';
        text += std::to_string(n);
    }
    return text;
}

std::optional<TColumnWidths> ParseColumnWidths(std::string_view text) {
    TColumnWidths widths;
    for (const std::string_view part : SplitAtCommas(text)) {
        const std::size_t equals = part.find('=');
        // The name ends at the first '=', so "a=b=3" fails because "b=3" is not a number; an empty
        // name or a missing '=' also fails.
        if (equals == 0 || equals == std::string_view::npos)
            return std::nullopt;
        const auto width = ParseNumber(part.substr(equals + 1));
        if (!width || *width < 0)
            return std::nullopt;
        widths.emplace_back(std::string(part.substr(0, equals)), *width);
    }
    return widths;
}

std::string FormatColumnWidths(const TColumnWidths& widths) {
    std::string text;
    for (const auto& [name, width] : widths) {
        if (!text.empty())
            text += ',';
        text += name + '=' + std::to_string(width);
    }
    return text;
}

// Each screen is checked alone, so a window spread across two screens must show enough on one of
// them. Example: frame (-50,10,1000,800) on screen (0,0,1920,1080) gives an overlap 950 wide and
// 800 high, and the top is at y 10, so the result is true.
bool ShownOnAScreen(const TScreenRect& frame, const std::vector<TScreenRect>& screens) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    const int wantWidth = std::min(100, frame.width);
    const int wantHeight = std::min(50, frame.height);
    for (const TScreenRect& screen : screens) {
        const int left = std::max(frame.x, screen.x);
        const int right = std::min(frame.x + frame.width, screen.x + screen.width);
        const int top = std::max(frame.y, screen.y);
        const int bottom = std::min(frame.y + frame.height, screen.y + screen.height);
        // Only the top edge's height is tested against the screen, because the horizontal overlap
        // is already required by the width check.
        const bool topOnScreen = frame.y >= screen.y && frame.y < screen.y + screen.height;
        if (topOnScreen && right - left >= wantWidth && bottom - top >= wantHeight)
            return true;
    }
    return false;
}

TWindowState TWindowState::Load(TRegistry& registry) {
    TWindowState state;
    if (!registry.OpenKeyReadOnly(kKey))
        return state;
    try {
        if (const auto text = TextValue(registry, kGeometry)) {
            const auto numbers = ParseNumberList(*text);
            // Any count other than four leaves geometry unset.
            if (numbers && numbers->size() == 4)
                state.geometry =
                    TScreenRect{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
        }
        state.maximized = NumberValue(registry, kMaximized).value_or(0) != 0;
        for (const auto& [name, sizes] : {std::pair{kMainSplitter, &state.mainSplitter},
                                          std::pair{kUpperSplitter, &state.upperSplitter}}) {
            // A value that is present but does not parse clears that splitter to an empty list.
            if (const auto text = TextValue(registry, name))
                *sizes = ParseNumberList(*text).value_or(std::vector<int>{});
        }
        state.activeTab = NumberValue(registry, kActiveTab);
        for (const std::string& name : registry.GetValueNames()) {
            const std::string_view view(name);
            // The suffix test is case-sensitive, so "Domains.Widths" gives the grid "Domains" but
            // "Domains.widths" is ignored.
            if (view.ends_with(kWidthsSuffix)) {
                const auto text = TextValue(registry, name);
                const auto widths = text ? ParseColumnWidths(*text) : std::nullopt;
                if (widths)
                    state.columnWidths[name.substr(0, name.size() - kWidthsSuffix.size())] =
                        *widths;
            } else if (view.ends_with(kGroupSuffix)) {
                if (const auto text = TextValue(registry, name))
                    state.groupColumns[name.substr(0, name.size() - kGroupSuffix.size())] = *text;
            }
        }
    } catch (const std::exception&) {
        // What was read so far stands; the rest keeps the window's defaults.
    }
    // This is reached after a caught exception too, so the key is closed on both paths.
    registry.CloseKey();
    return state;
}

void TWindowState::Save(TRegistry& registry) const {
    // The key is created when missing.
    registry.OpenKey(kKey, true);
    // An unset geometry or active tab writes nothing, so a value stored earlier stays in the
    // store; grids missing from the maps also keep their old values.
    if (geometry)
        registry.WriteString(kGeometry, FormatNumberList({geometry->x, geometry->y, geometry->width,
                                                          geometry->height}));
    registry.WriteInteger(kMaximized, maximized ? 1 : 0);
    registry.WriteString(kMainSplitter, FormatNumberList(mainSplitter));
    registry.WriteString(kUpperSplitter, FormatNumberList(upperSplitter));
    if (activeTab)
        registry.WriteInteger(kActiveTab, *activeTab);
    for (const auto& [grid, widths] : columnWidths)
        registry.WriteString(grid + std::string(kWidthsSuffix), FormatColumnWidths(widths));
    for (const auto& [grid, column] : groupColumns)
        registry.WriteString(grid + std::string(kGroupSuffix), column);
    registry.CloseKey();
}

}  // namespace norvale
