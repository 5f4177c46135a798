#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvale {

class TRegistry;

// A rectangle on the desktop, in pixels.
struct TScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const TScreenRect&) const = default;
};

// A column's width by the column's name, so that a stored width still finds its column
// when columns are added or moved.
using TColumnWidths = std::vector<std::pair<std::string, int>>;

// What the main window remembers between runs, kept in the settings store under
// Software\Norvale\Window. Every part is optional: a value that is missing or does not
// read as its kind is left out and the window keeps its own default for it.
struct TWindowState {
    static constexpr const char* kKey = "Software\\Norvale\\Window";

    std::optional<TScreenRect> geometry;  // the window's normal (not maximised) place
    bool maximized = false;
    std::vector<int> mainSplitter;   // the rule panes above, the lists below
    std::vector<int> upperSplitter;  // the rule editor, the rule list
    std::optional<int> activeTab;
    // By grid (its view's name): the widths of its columns and the column it is grouped
    // by ("" when not grouped).
    std::map<std::string, TColumnWidths> columnWidths;
    std::map<std::string, std::string> groupColumns;

    bool operator==(const TWindowState&) const = default;

    static TWindowState Load(TRegistry& registry);
    // Raises when the store cannot be written.
    void Save(TRegistry& registry) const;
};

// Whether enough of a window at frame shows on one of the screens to be seen and taken
// by its title: at least 100 x 50 pixels of it (less for a smaller window), its top edge
// on that screen.
bool ShownOnAScreen(const TScreenRect& frame, const std::vector<TScreenRect>& screens);

// "1,2,3" and back; nullopt for anything else.
std::optional<std::vector<int>> ParseNumberList(std::string_view text);
std::string FormatNumberList(const std::vector<int>& numbers);
// "domain=350,extension=88" and back; nullopt for anything else.
std::optional<TColumnWidths> ParseColumnWidths(std::string_view text);
std::string FormatColumnWidths(const TColumnWidths& widths);

}  // namespace norvale
