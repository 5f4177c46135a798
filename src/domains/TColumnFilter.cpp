/*
 * Turns the text typed into a column's filter editor into a TColumnCondition and tests table
 * records against it. A condition is either a "*" pattern that ignores letter case, or a numeric
 * comparison or range. TColumnFilter keeps at most one condition per column, because Set replaces
 * by column. A record passes the filter only when every condition matches it, and ApplyTo installs
 * a copy in the table so that later edits do not change the installed filter. DistinctValues
 * builds a column's pick list from the live records that pass every other column's condition.
 */
#include "domains/TColumnFilter.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <unordered_map>

#include "util/TAscii.h"

namespace norvale {

namespace {
// Where needle first occurs in hay at or after from, letters folded; npos when nowhere.
std::size_t FindFolded(std::string_view hay, std::string_view needle, std::size_t from) {
    // An empty needle is found at from at once; MatchesPattern never asks for one, since it skips
    // empty pieces.
    if (needle.empty())
        return from;
    if (hay.size() < needle.size())
        return std::string_view::npos;
    // Checking the folded first character first skips most positions without comparing a whole
    // window; the loop bound keeps every window inside hay.
    const char first = FoldAscii(needle[0]);
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        if (FoldAscii(hay[i]) != first)
            continue;
        if (EqualFolded(hay.substr(i, needle.size()), needle))
            return i;
    }
    return std::string_view::npos;
}

// Blanks and tabs only: a filter text is one line typed into an editor.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Gives nullopt unless the whole trimmed text is one integer with an optional sign. The "+" is
// stripped here because from_chars rejects it, so "+7" gives 7 while "12k" and "1 2" give nullopt.
std::optional<std::int64_t> ParseNumber(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    std::int64_t v = 0;
    // A digit string beyond int64 comes back as an error from from_chars, so it gives nullopt
    // rather than a wrapped value.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    // Far beyond any 32-bit size; keeps the comparisons free of overflow.
    if (v < -(std::int64_t(1) << 40) || v > (std::int64_t(1) << 40))
        return std::nullopt;
    return v;
}
}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view value) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos)
        return EqualFolded(pattern, value);
    // The piece before the first "*" anchors the start, the piece after the last the
    // end; the pieces between must follow each other. Taking each middle piece at its
    // earliest place is enough: a later place never leaves more room for the rest.
    const std::size_t lastStar = pattern.rfind('*');
    const std::string_view head = pattern.substr(0, star);
    const std::string_view tail = pattern.substr(lastStar + 1);
    // Head and tail may not share characters of the value: "ab*ba" fails on "aba" because 2 + 2 >
    // 3, although both ends agree.
    if (head.size() + tail.size() > value.size())
        return false;
    if (!EqualFolded(head, value.substr(0, head.size())))
        return false;
    if (!EqualFolded(tail, value.substr(value.size() - tail.size())))
        return false;
    // at is where the next middle piece may start; end marks where the tail begins.
    std::size_t at = head.size();
    const std::size_t end = value.size() - tail.size();
    // With a single "*", lastStar equals star and middle is empty. For "a*b*c", star is 1,
    // lastStar is 3 and middle is "b".
    std::string_view middle = pattern.substr(star + 1, lastStar > star ? lastStar - star - 1 : 0);
    while (!middle.empty()) {
        const std::size_t next = middle.find('*');
        const std::string_view piece = middle.substr(0, next);
        if (!piece.empty()) {
            // Searching only value[0, end) keeps a middle piece out of the tail's characters. For
            // "co*u*k" on "co.uk", end is 4 and "u" is found at 3, so the pattern matches.
            const std::size_t found = FindFolded(value.substr(0, end), piece, at);
            if (found == std::string_view::npos)
                return false;
            at = found + piece.size();
        }
        // Neighbouring stars such as "a**b" leave empty pieces, which are passed over without a
        // search.
        if (next == std::string_view::npos)
            break;
        middle.remove_prefix(next + 1);
    }
    return true;
}

std::optional<TColumnCondition> TColumnCondition::Parse(const TColumn& column,
                                                        std::string_view text) {
    text = Trim(text);
    if (text.empty())
        return std::nullopt;
    TColumnCondition c;
    c.column_ = column;
    // A "*" makes even a numeric column's text a pattern, which MatchesNumber matches against the
    // decimal text of each value.
    if (column.FilterKind != TFilterKind::Comparison || text.find('*') != std::string_view::npos) {
        c.kind_ = TKind::Pattern;
        c.pattern_ = std::string(text);
        return c;
    }
    // The message is built only when a throw needs it, naming the column by its lowercased title.
    const auto bad = [&] {
        std::string message;
        message += '"';
        message += text;
        message += "\" is not a ";
        message += LowerAscii(column.Title);
        message += " condition";
        return EFilterError(message);
    };
    // Ranges are tried before operators, so "<3..5" throws because "<3" is not a number. "..5"
    // throws too, since its low end is empty.
    if (const std::size_t dots = text.find(".."); dots != std::string_view::npos) {
        const auto low = ParseNumber(text.substr(0, dots));
        const auto high = ParseNumber(text.substr(dots + 2));
        if (!low || !high)
            throw bad();
        c.kind_ = TKind::Range;
        // Swapping the ends lets "8..3" select the same records as "3..8".
        c.low_ = std::min(*low, *high);
        c.high_ = std::max(*low, *high);
        return c;
    }
    struct TOp {
        std::string_view text;
        TKind kind;
    };
    // Two-character operators first, so "<=" is not read as "<" and "=...".
    static constexpr TOp ops[] = {{"<=", TKind::LessEqual},
                                  {">=", TKind::GreaterEqual},
                                  {"<", TKind::Less},
                                  {">", TKind::Greater},
                                  {"=", TKind::Equal}};
    // Text with no operator is a bare number and means equality. ParseNumber trims, so "< 5" still
    // reads as Less 5.
    c.kind_ = TKind::Equal;
    std::string_view number = text;
    for (const TOp& op : ops) {
        if (text.substr(0, op.text.size()) == op.text) {
            c.kind_ = op.kind;
            number = text.substr(op.text.size());
            break;
        }
    }
    const auto v = ParseNumber(number);
    if (!v)
        throw bad();
    // Single-bound kinds read only low_; high_ is set as well, so both fields always hold a parsed
    // value.
    c.low_ = c.high_ = *v;
    return c;
}

bool TColumnCondition::MatchesText(std::string_view value) const {
    return MatchesPattern(pattern_, value);
}

bool TColumnCondition::MatchesNumber(std::int64_t value) const {
    const std::int64_t v = value;
    switch (kind_) {
        case TKind::Pattern:
            // The value is matched as decimal text, so "1*" matches 10 and 150 but not 21.
            return MatchesPattern(pattern_, std::to_string(value));
        case TKind::Less:
            return v < low_;
        case TKind::LessEqual:
            return v <= low_;
        case TKind::Greater:
            return v > low_;
        case TKind::GreaterEqual:
            return v >= low_;
        case TKind::Equal:
            return v == low_;
        case TKind::Range:
            return v >= low_ && v <= high_;
    }
    return false;
}

bool TColumnCondition::Matches(const TDomainTable& table, TDomainTable::TRecordId id) const {
    // A field is read where the table keeps it; only a computed value is made.
    if (column_.Source.Kind == TValueSource::TKind::Field) {
        if (column_.Source.Field == TDomainField::Size)
            return MatchesNumber(table.SizeOf(id));
        return MatchesText(table.TextOf(id, column_.Source.Field));
    }
    return MatchesComputed(table, id);
}

// Out of line, so that the scratch text of a computed value does not weigh on the call
// of a field's condition, which the table makes for every record.
[[gnu::noinline]] bool TColumnCondition::MatchesComputed(const TDomainTable& table,
                                                         TDomainTable::TRecordId id) const {
    // Columns taking comparisons are computed as numbers; the others get a scratch buffer that
    // must outlive the match, because the returned view may refer to it.
    if (column_.FilterKind == TFilterKind::Comparison)
        return MatchesNumber(column_.NumberOf(table, id));
    std::string scratch;
    return MatchesText(column_.TextOf(table, id, scratch));
}

std::string TColumnCondition::Describe(std::string_view caption) const {
    std::string out(caption);
    const auto quoted = [](std::string_view s) {
        std::string q;
        q.reserve(s.size() + 2);
        q += '"';
        q += s;
        q += '"';
        return q;
    };
    switch (kind_) {
        case TKind::Pattern: {
            const std::string_view p = pattern_;
            // The wording is picked from the star count and positions. For example, "co*" starts
            // with "co", "*uk" ends with "uk", "*a*" contains "a", and "*a*b" is like "*a*b".
            const std::size_t stars = static_cast<std::size_t>(std::count(p.begin(), p.end(), '*'));
            if (stars == 0)
                return out + " equals " + quoted(p);
            // Reached only with at least one star, so a pattern of length 1 is "*" alone.
            if (p.size() == 1)
                return out + " is anything";
            if (stars == 1 && p.back() == '*')
                return out + " starts with " + quoted(p.substr(0, p.size() - 1));
            if (stars == 1 && p.front() == '*')
                return out + " ends with " + quoted(p.substr(1));
            // The size test keeps "**" from reading as "contains" an empty text.
            if (stars == 2 && p.size() > 2 && p.front() == '*' && p.back() == '*')
                return out + " contains " + quoted(p.substr(1, p.size() - 2));
            return out + " is like " + quoted(p);
        }
        case TKind::Less:
            return out + " is less than " + std::to_string(low_);
        case TKind::LessEqual:
            return out + " is at most " + std::to_string(low_);
        case TKind::Greater:
            return out + " is more than " + std::to_string(low_);
        case TKind::GreaterEqual:
            return out + " is at least " + std::to_string(low_);
        case TKind::Equal:
            return out + " is " + std::to_string(low_);
        case TKind::Range:
            return out + " is from " + std::to_string(low_) + " to " + std::to_string(high_);
    }
    return out;
}

void TColumnFilter::Set(const TColumn& column, std::string_view text) {
    // Parse throws before anything is changed, which is what leaves the earlier condition in place
    // on a bad text.
    auto condition = TColumnCondition::Parse(column, text);
    if (!condition) {
        Remove(column);
        return;
    }
    // Replacing in place keeps the condition's position, which sets the order of evaluation and of
    // unlisted columns in Describe.
    for (TColumnCondition& c : conditions_) {
        if (c.Column() == column) {
            c = std::move(*condition);
            return;
        }
    }
    conditions_.push_back(std::move(*condition));
}

void TColumnFilter::Remove(const TColumn& column) {
    // Removes every match, though Set never lets more than one exist.
    std::erase_if(conditions_, [&](const TColumnCondition& c) { return c.Column() == column; });
}

const TColumnCondition* TColumnFilter::ConditionOn(const TColumn& column) const {
    for (const TColumnCondition& c : conditions_)
        if (c.Column() == column)
            return &c;
    return nullptr;
}

bool TColumnFilter::Matches(const TDomainTable& table, TDomainTable::TRecordId id) const {
    for (const TColumnCondition& c : conditions_)
        if (!c.Matches(table, id))
            return false;
    return true;
}

bool TColumnFilter::MatchesExcept(const TDomainTable& table, TDomainTable::TRecordId id,
                                  const TColumn& skipped) const {
    for (const TColumnCondition& c : conditions_)
        if (!(c.Column() == skipped) && !c.Matches(table, id))
            return false;
    return true;
}

std::string TColumnFilter::Describe(const TColumnList& columns) const {
    std::string out;
    const auto add = [&out](const TColumnCondition& c, std::string_view caption) {
        if (!out.empty())
            out += " and ";
        out += c.Describe(caption);
    };
    // The first pass follows the list's column order and captions. The second adds the conditions
    // whose column the list lacks, in the filter's own order.
    for (const TListColumn& column : columns)
        if (const TColumnCondition* c = ConditionOn(column.Column))
            add(*c, column.ShownCaption());
    for (const TColumnCondition& c : conditions_)
        if (IndexOfColumn(columns, c.Column()) < 0)
            add(c, c.Column().Title);
    return out;
}

void TColumnFilter::ApplyTo(TDomainTable& table) const {
    if (Empty()) {
        table.ClearFilter();
        return;
    }
    // The table keeps its own copy: later edits of this filter do not leak into it.
    if (conditions_.size() == 1) {
        // The usual case, asked of every record: the condition itself, not a list of one.
        table.SetFilter([only = conditions_[0]](const TDomainTable& t, TDomainTable::TRecordId id) {
            return only.Matches(t, id);
        });
        return;
    }
    // With several conditions the whole filter is copied into the lambda.
    table.SetFilter([copy = *this](const TDomainTable& t, TDomainTable::TRecordId id) {
        return copy.Matches(t, id);
    });
}

std::optional<TDistinctValues> DistinctValues(const TDomainTable& table, const TColumn& column,
                                              const TColumnFilter& filter, std::size_t limit) {
    // Record ids run over every slot, and the slots that are not live are skipped.
    const std::size_t slots = table.SlotCount();
    TDistinctValues out;
    if (column.Numeric()) {
        // std::map merges equal numbers and yields them in ascending numeric order, so no sort is
        // needed afterwards.
        std::map<std::int64_t, std::size_t> counts;
        for (TDomainTable::TRecordId id = 0; id < slots; ++id) {
            if (!table.IsLive(id) || !filter.MatchesExcept(table, id, column))
                continue;
            ++counts[column.NumberOf(table, id)];
            // Gives up at the first value beyond limit: with limit 2, a third distinct number
            // returns nullopt.
            if (counts.size() > limit)
                return std::nullopt;
        }
        for (const auto& [v, n] : counts) out.emplace_back(std::to_string(v), n);
        return out;
    }
    // Values that differ only in letter case are one value to the filter, so they are
    // one entry here, shown as first met.
    std::unordered_map<std::string, std::size_t> index;
    std::string scratch;
    for (TDomainTable::TRecordId id = 0; id < slots; ++id) {
        if (!table.IsLive(id) || !filter.MatchesExcept(table, id, column))
            continue;
        const std::string_view value = column.TextOf(table, id, scratch);
        // The lowercased text is the key; the value is the entry's position in out, taken before
        // emplace_back adds it.
        const auto [it, added] = index.try_emplace(LowerAscii(value), out.size());
        if (added) {
            // Tested before a new entry is added, so limit values are allowed and limit + 1 fail,
            // as in the numeric branch.
            if (out.size() >= limit)
                return std::nullopt;
            out.emplace_back(std::string(value), 0);
        }
        ++out[it->second].second;
    }
    // Sorting only after the loop keeps the positions stored in index valid while the counts are
    // added.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return CompareFolded(a.first, b.first) < 0; });
    return out;
}

std::string EqualsFilterText(const TColumn& column, std::string_view value) {
    std::string text;
    // On a comparison column "5" becomes "=5", which Parse reads as Equal 5. Text is used as it
    // stands, a pattern without stars that must match the whole value.
    if (column.FilterKind == TFilterKind::Comparison)
        text += '=';
    text += value;
    return text;
}

std::string_view FilterHint(const TColumn& column) {
    // Comparison is tested first, so a numeric column gets the comparison examples whatever its
    // sort key.
    if (column.FilterKind == TFilterKind::Comparison)
        return "<5  >=3  3..8";
    if (column.SortKey == TSortKey::Date)
        return "12/*/2026  */2025";
    if (column == kExtensionColumn)
        return "com  co*  *uk";
    return "shop*  *shop*  shop";
}

}  // namespace norvale
