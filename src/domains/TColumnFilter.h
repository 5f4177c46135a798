#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domains/TColumn.h"
#include "domains/TDomainTable.h"
#include "util/ENorvaleError.h"

namespace norvale {

// A filter text that cannot be read as a condition (for example "<x" on Size).
class EFilterError : public ENorvaleError {
public:
    using ENorvaleError::ENorvaleError;
};

// "*" stands for any run of characters; the pattern must match the whole value, and
// ASCII letters match either case.
bool MatchesPattern(std::string_view pattern, std::string_view value);

// One column's condition, compiled from what the user typed in its filter editor.
class TColumnCondition {
public:
    // A column of texts takes a pattern. A column of numbers (Size) takes "<", "<=",
    // ">", ">=", "=" followed by a number, a bare number, a range "a..b" (both ends
    // included), or a pattern containing "*" that is matched against the number's
    // decimal text. Leading and trailing blanks are ignored. An empty text is no
    // condition (nullopt).
    static std::optional<TColumnCondition> Parse(const TColumn& column, std::string_view text);

    bool Matches(const TDomainTable& table, TDomainTable::TRecordId id) const;
    bool MatchesText(std::string_view value) const;
    bool MatchesNumber(std::int64_t value) const;

    const TColumn& Column() const { return column_; }
    // The condition in words, with the column's caption: Extension equals "com".
    std::string Describe(std::string_view caption) const;

private:
    enum class TKind : std::uint8_t {
        Pattern,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Equal,
        Range
    };
    bool MatchesComputed(const TDomainTable& table, TDomainTable::TRecordId id) const;

    TKind kind_ = TKind::Pattern;
    std::string pattern_;
    std::int64_t low_ = 0;
    std::int64_t high_ = 0;
    TColumn column_ = kDomainColumn;
};

// The conditions of a grid's filter row, one per column at most; a record passes when
// it meets every condition.
class TColumnFilter {
public:
    // Sets or (with an empty text) removes the condition on column. Throws EFilterError
    // for a text that is no condition; the filter then keeps its earlier condition.
    void Set(const TColumn& column, std::string_view text);
    void Remove(const TColumn& column);
    void Clear() { conditions_.clear(); }
    bool Empty() const { return conditions_.empty(); }
    // nullptr when the column has no condition.
    const TColumnCondition* ConditionOn(const TColumn& column) const;

    bool Matches(const TDomainTable& table, TDomainTable::TRecordId id) const;
    // Like Matches, leaving out the condition on one column (for its pick list).
    bool MatchesExcept(const TDomainTable& table, TDomainTable::TRecordId id,
                       const TColumn& skipped) const;

    // The active filter in words, conditions joined by " and ", in the order of the
    // list's columns and under their captions there (a condition on a column the list
    // does not show comes last, under the column's title). Empty without a condition.
    std::string Describe(const TColumnList& columns) const;

    // Applies the filter to the table (clears the table's filter when empty).
    void ApplyTo(TDomainTable& table) const;

private:
    std::vector<TColumnCondition> conditions_;
};

// The distinct values of one column with their counts, over every record that passes
// filter without its condition on that column, sorted as the table sorts the column.
// nullopt once more than limit values turn up, so long lists (names) cost little.
using TDistinctValues = std::vector<std::pair<std::string, std::size_t>>;
std::optional<TDistinctValues> DistinctValues(const TDomainTable& table, const TColumn& column,
                                              const TColumnFilter& filter, std::size_t limit);

// A value as a filter editor text that selects exactly that value ("*" in it cannot
// be escaped, so such a value stays a pattern).
std::string EqualsFilterText(const TColumn& column, std::string_view value);

// The examples a column's empty filter editor shows, each a condition the column takes,
// two blanks apart: comparisons for numbers, patterns of dates for dates, of
// extensions for the extension and of names for other texts.
std::string_view FilterHint(const TColumn& column);

}  // namespace norvale
