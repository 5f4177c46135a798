#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domains/TDomainRecord.h"

namespace norvale {

class TDomainTable;

// How a column orders its values. Equal values keep their order of addition.
enum class TSortKey : std::uint8_t {
    FoldedText,  // byte by byte with the ASCII letters folded (CompareFolded)
    Number,      // as signed numbers
    Date,        // MM/DD/YYYY by the day it names; every other text after them, as FoldedText
};

// Which way a sort runs. Equal values keep their order of addition either way.
enum class TSortOrder : std::uint8_t { Ascending, Descending };

// A text that reads MM/DD/YYYY (a month or day may have one digit) as YYYYMMDD, a number
// in the order of time; nullopt for any other text.
std::optional<std::uint32_t> DateKey(std::string_view text);
// Two texts in the order of a key for texts (FoldedText or Date): <0, 0 or >0.
int CompareTexts(TSortKey key, std::string_view a, std::string_view b);

// What a column's filter editor takes.
enum class TFilterKind : std::uint8_t {
    Pattern,     // a text with "*" for any run of characters, letter case ignored
    Comparison,  // <, <=, >, >=, = and a number, a range a..b, or a pattern over the digits
};

// Values that cost too much to compute each time a row is drawn, sorted or filtered:
// the table computes them for all its records at the first ask (on every core) and
// keeps 8 bytes per record while its records stay. Version changes whenever Compute
// would give other values (the user's words changed), and the kept values are then
// computed again.
struct TKeptValues {
    using TCompute = std::uint64_t (*)(const TDomainRecordView& record);
    using TVersion = std::uint64_t (*)();

    TCompute Compute = nullptr;
    TVersion Version = nullptr;
};

// Where a column's values come from: a field of the record, a value computed from the
// record alone, which is the same every time it is asked for (the name's shape), or
// one read from the 8 bytes the table keeps per record (the number of words in the
// name). A per-domain status (availability) is a computed text read from the store that
// keeps it; it changes while the list stays, so whoever changes the store tells the
// tables (TDomainTable::ComputedValuesChanged).
struct TValueSource {
    enum class TKind : std::uint8_t { Field, ComputedText, ComputedNumber, KeptText, KeptNumber };
    // A computed text is appended to out, so a long run of values needs no fresh strings.
    using TAppendText = void (*)(const TDomainRecordView& record, std::string& out);
    using TNumber = std::int64_t (*)(const TDomainRecordView& record);
    using TAppendKeptText = void (*)(std::uint64_t kept, const TDomainRecordView& record,
                                     std::string& out);
    using TKeptNumber = std::int64_t (*)(std::uint64_t kept);

    TKind Kind = TKind::Field;
    TDomainField Field = TDomainField::Domain;  // for a field
    TAppendText AppendText = nullptr;           // for a computed text
    TNumber Number = nullptr;                   // for a computed number
    const TKeptValues* Kept = nullptr;          // for a kept text or number
    TAppendKeptText AppendKeptText = nullptr;   // for a kept text
    TKeptNumber KeptNumber = nullptr;           // for a kept number

    constexpr bool IsKept() const { return Kind == TKind::KeptText || Kind == TKind::KeptNumber; }
};

constexpr TValueSource FieldSource(TDomainField field) {
    return {TValueSource::TKind::Field, field};
}
constexpr TValueSource ComputedText(TValueSource::TAppendText appendText) {
    return {TValueSource::TKind::ComputedText, TDomainField::Domain, appendText};
}
constexpr TValueSource ComputedNumber(TValueSource::TNumber number) {
    return {TValueSource::TKind::ComputedNumber, TDomainField::Domain, nullptr, number};
}
constexpr TValueSource KeptText(const TKeptValues* kept, TValueSource::TAppendKeptText appendText) {
    return {
        TValueSource::TKind::KeptText, TDomainField::Domain, nullptr, nullptr, kept, appendText};
}
constexpr TValueSource KeptNumber(const TKeptValues* kept, TValueSource::TKeptNumber number) {
    return {TValueSource::TKind::KeptNumber,
            TDomainField::Domain,
            nullptr,
            nullptr,
            kept,
            nullptr,
            number};
}

// One column of the column table: what the grids, the filter row, group-by, the export
// and the report know of a column. Two columns are the same column when their names are.
// Columns are copied freely (a sort or a filter keeps its own), so the name and the title
// must be texts that outlive every copy: string literals.
struct TColumn {
    std::string_view Name;   // lower case, unique: how the command line names the column
    std::string_view Title;  // the caption wherever a list gives none of its own
    TValueSource Source;
    TSortKey SortKey = TSortKey::FoldedText;
    TFilterKind FilterKind = TFilterKind::Pattern;

    // Its values are numbers (shown right-aligned, compared as numbers).
    constexpr bool Numeric() const {
        return Source.Kind == TValueSource::TKind::ComputedNumber ||
               Source.Kind == TValueSource::TKind::KeptNumber ||
               (Source.Kind == TValueSource::TKind::Field && Source.Field == TDomainField::Size);
    }
    constexpr bool IsField(TDomainField field) const {
        return Source.Kind == TValueSource::TKind::Field && Source.Field == field;
    }
    // The sort key and the filter kind suit the values: numbers sort and filter as
    // numbers, texts as texts.
    constexpr bool SuitsValues() const {
        return (SortKey == TSortKey::Number) == Numeric() &&
               (FilterKind == TFilterKind::Comparison) == Numeric();
    }
    // A usable column: named, suited to its values, and a computed source has its function.
    bool Consistent() const {
        bool hasFunction = true;
        switch (Source.Kind) {
            case TValueSource::TKind::Field:
                break;
            case TValueSource::TKind::ComputedText:
                hasFunction = Source.AppendText != nullptr;
                break;
            case TValueSource::TKind::ComputedNumber:
                hasFunction = Source.Number != nullptr;
                break;
            case TValueSource::TKind::KeptText:
            case TValueSource::TKind::KeptNumber:
                hasFunction =
                    Source.Kept && Source.Kept->Compute && Source.Kept->Version &&
                    (Source.Kind == TValueSource::TKind::KeptText ? Source.AppendKeptText != nullptr
                                                                  : Source.KeptNumber != nullptr);
                break;
        }
        return !Name.empty() && hasFunction && SuitsValues();
    }
    bool operator==(const TColumn& other) const { return Name == other.Name; }

    // The value of a record. Number is 0 for a column of texts; AppendText writes a
    // number in decimal.
    std::int64_t Number(const TDomainRecordView& record) const;
    void AppendText(const TDomainRecordView& record, std::string& out) const;

    // The value of a record of a table, a field's straight from where the table keeps
    // it. TextOf returns the field's own text, or the value written into scratch.
    std::int64_t NumberOf(const TDomainTable& table, std::uint32_t id) const;
    std::string_view TextOf(const TDomainTable& table, std::uint32_t id,
                            std::string& scratch) const;
    void AppendTextOf(const TDomainTable& table, std::uint32_t id, std::string& out) const;
};

// The name with its extension ("shop.com"), the first thing of every export line.
void AppendNameWithExtension(const TDomainRecordView& record, std::string& out);

// The column table.
inline constexpr TColumn kDomainColumn{"domain", "Domain name", FieldSource(TDomainField::Domain)};
inline constexpr TColumn kExtensionColumn{"extension", "Extension", FieldSource(TDomainField::Dom)};
inline constexpr TColumn kDateColumn{"date", "Exp.Date", FieldSource(TDomainField::ExDate),
                                     TSortKey::Date};
inline constexpr TColumn kSizeColumn{"size", "Size", FieldSource(TDomainField::Size),
                                     TSortKey::Number, TFilterKind::Comparison};
inline constexpr TColumn kNameColumn{"name", "Domain name & Ext.",
                                     ComputedText(AppendNameWithExtension)};

// Name insight (insight/TNameInsight.h) of the name without its extension: Words, Split
// and Score come from the 8 bytes kept per record, Shape from the name itself.
std::uint64_t KeepNameInsight(const TDomainRecordView& record);
std::uint64_t NameInsightVersion();
std::int64_t KeptWords(std::uint64_t kept);
std::int64_t KeptScore(std::uint64_t kept);
void AppendKeptSplit(std::uint64_t kept, const TDomainRecordView& record, std::string& out);
void AppendNameShape(const TDomainRecordView& record, std::string& out);
inline constexpr TKeptValues kNameInsight{KeepNameInsight, NameInsightVersion};

inline constexpr TColumn kWordsColumn{"words", "Words", KeptNumber(&kNameInsight, KeptWords),
                                      TSortKey::Number, TFilterKind::Comparison};
inline constexpr TColumn kSplitColumn{"split", "Split", KeptText(&kNameInsight, AppendKeptSplit)};
inline constexpr TColumn kShapeColumn{"shape", "Shape", ComputedText(AppendNameShape)};
inline constexpr TColumn kScoreColumn{"score", "Score", KeptNumber(&kNameInsight, KeptScore),
                                      TSortKey::Number, TFilterKind::Comparison};

// The answer of the last availability check of the domain and its age ("available,
// 2 h ago"), from the kept results (availability/TAvailabilityBook.h); empty when it was
// never checked.
void AppendRecordAvailability(const TDomainRecordView& record, std::string& out);
inline constexpr TColumn kAvailabilityColumn{"availability", "Availability",
                                             ComputedText(AppendRecordAvailability)};

inline constexpr TColumn kColumns[] = {
    kDomainColumn, kExtensionColumn, kDateColumn,  kSizeColumn,  kNameColumn,
    kWordsColumn,  kSplitColumn,     kShapeColumn, kScoreColumn, kAvailabilityColumn};
// The insight columns, in the order the grids and the export offer them.
inline constexpr TColumn kInsightColumns[] = {kWordsColumn, kSplitColumn, kShapeColumn,
                                              kScoreColumn};

// A column of the table by its name, ignoring ASCII case; nullptr when there is none.
const TColumn* FindColumn(std::string_view name);
// The column that shows a field.
const TColumn& ColumnOfField(TDomainField field);

// A column as one list shows it, and a list's columns in the order it shows them.
struct TListColumn {
    TColumn Column;
    std::string Caption;    // empty: the column's title
    int Width = 0;          // a grid's design width in pixels; 0: the header's default
    bool Optional = false;  // hidden until the user shows it (the grid's header menu)

    std::string_view ShownCaption() const { return Caption.empty() ? Column.Title : Caption; }
};
using TColumnList = std::vector<TListColumn>;

// The position of column in list, -1 when the list does not show it.
int IndexOfColumn(const TColumnList& list, const TColumn& column);

}  // namespace norvale
