#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

// The four fields of a domain record, in their order.
enum class TDomainField : std::uint8_t { Domain = 0, Dom = 1, ExDate = 2, Size = 3 };
constexpr int kDomainFieldCount = 4;

// Field widths: a longer text is cut to its width when it is stored.
constexpr std::size_t kDomainWidth = 255;
constexpr std::size_t kDomWidth = 10;
constexpr std::size_t kExDateWidth = 12;

const char* DomainFieldName(TDomainField field);  // "Domain", "Dom", "ExDate", "Size"
// Field lookup by name ignoring ASCII case ("domain" names Domain).
std::optional<TDomainField> FindDomainField(std::string_view name);
constexpr std::size_t FieldWidth(TDomainField field) {  // 0 for Size
    switch (field) {
        case TDomainField::Domain:
            return kDomainWidth;
        case TDomainField::Dom:
            return kDomWidth;
        case TDomainField::ExDate:
            return kExDateWidth;
        case TDomainField::Size:
            return 0;
    }
    return 0;
}

// What a field keeps of text: up to the first zero byte, for a text field at most its
// width (Size has none). Inline: every record of an import passes here three times.
inline std::string_view StoredText(TDomainField field, std::string_view text) {
    const auto zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    // Size has no width: the text given for it is a number and is never cut.
    const std::size_t width = FieldWidth(field);
    if (width != 0 && text.size() > width)
        text = text.substr(0, width);
    return text;
}

// A record's values without copies: the texts stay where they are kept.
struct TDomainRecordView {
    std::string_view Domain;
    std::string_view Dom;
    std::string_view ExDate;
    std::int32_t Size = 0;

    std::string_view Text(TDomainField field) const {  // empty for Size
        switch (field) {
            case TDomainField::Domain:
                return Domain;
            case TDomainField::Dom:
                return Dom;
            case TDomainField::ExDate:
                return ExDate;
            case TDomainField::Size:
                break;
        }
        return {};
    }
};

// One domain record as plain values, for building and comparing records.
struct TDomainRecord {
    std::string Domain;  // the name without its extension
    std::string Dom;     // the extension without a leading dot
    std::string ExDate;  // the deletion date as the list gives it, never parsed
    std::int32_t Size = 0;

    TDomainRecordView View() const { return {Domain, Dom, ExDate, Size}; }
    bool operator==(const TDomainRecord&) const = default;
};

}  // namespace norvale
