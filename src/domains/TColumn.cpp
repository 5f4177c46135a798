/*
 * Computes the values of the table's columns, from a lone record or from a record of a table, and
 * compares texts for sorting, including the MM/DD/YYYY dates. A record view gives a field
 * directly, calls the column's function for a computed value, and calls Compute again for a kept
 * value. The table-based methods take fields and kept values from where the table stores them and
 * build a record view only for the other kinds. A compile-time check over kColumns rejects any
 * column whose sort key or filter kind does not match whether its values are numbers.
 */
#include "domains/TColumn.h"

#include "availability/TAvailabilityBook.h"
#include "domains/TDomainTable.h"
#include "insight/TNameInsight.h"
#include "util/TAscii.h"

namespace norvale {

namespace {
// Runs at compile time over every column in kColumns. A number column left with FoldedText
// sorting, for example, stops the build.
constexpr bool AllSuitTheirValues() {
    for (const TColumn& column : kColumns)
        if (!column.SuitsValues())
            return false;
    return true;
}
static_assert(AllSuitTheirValues(), "a column of the table sorts or filters unlike its values");
}  // namespace

// Month and day take one or two digits, each followed by '/'. The year takes exactly four digits,
// and nothing may follow it. The key is year*10000 + month*100 + day, so a later year always
// outranks any month and day.
std::optional<std::uint32_t> DateKey(std::string_view text) {
    // One or two digits, then the separator (none after the year).
    const auto part = [&text](std::size_t minDigits, std::size_t maxDigits,
                              char separator) -> std::optional<std::uint32_t> {
        std::size_t n = 0;
        std::uint32_t value = 0;
        // The lambda eats from the shared text, so the parts must be read in order: month, day,
        // year. "123/…" reads "12", finds '3' instead of '/', and fails.
        while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9')
            value = value * 10 + static_cast<std::uint32_t>(text[n++] - '0');
        if (n < minDigits)
            return std::nullopt;
        if (separator) {
            if (n >= text.size() || text[n] != separator)
                return std::nullopt;
            ++n;
        }
        text.remove_prefix(n);
        return value;
    };
    const auto month = part(1, 2, '/');
    const auto day = month ? part(1, 2, '/') : std::nullopt;
    const auto year = day ? part(4, 4, 0) : std::nullopt;
    // Trailing text after the year, or a month outside 1 to 12 or a day outside 1 to 31, gives no
    // key.
    if (!year || !text.empty() || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    return *year * 10000 + *month * 100 + *day;
}

int CompareTexts(TSortKey key, std::string_view a, std::string_view b) {
    if (key == TSortKey::Date) {
        const auto x = DateKey(a);
        const auto y = DateKey(b);
        // Two dates compare by their keys, and a date sorts before any text that is not a date.
        // Two non-dates, and every key other than Date, fall through to the folded comparison.
        if (x && y)
            return *x == *y ? 0 : (*x < *y ? -1 : 1);
        if (x || y)
            return x ? -1 : 1;
    }
    return CompareFolded(a, b);
}

void AppendNameWithExtension(const TDomainRecordView& record, std::string& out) {
    out += record.Domain;
    out += '.';
    out += record.Dom;
}

// Packs the insight of the name without its extension into the 8 bytes the table keeps, using the
// program's dictionary. The dictionary's version is the kept values' version.
std::uint64_t KeepNameInsight(const TDomainRecordView& record) {
    return PackInsight(record.Domain, TDictionary::Program());
}

std::uint64_t NameInsightVersion() {
    return TDictionary::Program().Version();
}

std::int64_t KeptWords(std::uint64_t kept) {
    return PackedWords(kept);
}

std::int64_t KeptScore(std::uint64_t kept) {
    return PackedScore(kept);
}

// The kept bits alone do not make the split text: the split is written from the record's name with
// the help of the packed value.
void AppendKeptSplit(std::uint64_t kept, const TDomainRecordView& record, std::string& out) {
    AppendPackedSplit(kept, record.Domain, TDictionary::Program(), out);
}

void AppendNameShape(const TDomainRecordView& record, std::string& out) {
    AppendShape(record.Domain, out);
}

// Builds "name.ext" in a local string, then appends what the availability store shows for that
// domain.
void AppendRecordAvailability(const TDomainRecordView& record, std::string& out) {
    std::string domain;
    AppendNameWithExtension(record, domain);
    TAvailabilityBook::Program().AppendShown(domain, out);
}

// A field other than Size gives 0, and so do text kinds. A kept number is computed afresh with
// Compute, since a lone record has no table cache.
std::int64_t TColumn::Number(const TDomainRecordView& record) const {
    switch (Source.Kind) {
        case TValueSource::TKind::Field:
            return Source.Field == TDomainField::Size ? record.Size : 0;
        case TValueSource::TKind::ComputedNumber:
            return Source.Number(record);
        case TValueSource::TKind::KeptNumber:
            return Source.KeptNumber(Source.Kept->Compute(record));
        case TValueSource::TKind::ComputedText:
        case TValueSource::TKind::KeptText:
            break;
    }
    return 0;
}

void TColumn::AppendText(const TDomainRecordView& record, std::string& out) const {
    switch (Source.Kind) {
        case TValueSource::TKind::Field:
            if (Source.Field == TDomainField::Size)
                out += std::to_string(record.Size);
            else
                out += record.Text(Source.Field);
            return;
        case TValueSource::TKind::ComputedText:
            Source.AppendText(record, out);
            return;
        case TValueSource::TKind::ComputedNumber:
            out += std::to_string(Source.Number(record));
            return;
        case TValueSource::TKind::KeptText:
            Source.AppendKeptText(Source.Kept->Compute(record), record, out);
            return;
        case TValueSource::TKind::KeptNumber:
            // A kept number goes through Number, and so it calls Compute too.
            out += std::to_string(Number(record));
            return;
    }
}

// Reads the size and the kept values from the table, which avoids calling Compute per row. Any
// other kind builds a view of the record.
std::int64_t TColumn::NumberOf(const TDomainTable& table, std::uint32_t id) const {
    if (Source.Kind == TValueSource::TKind::Field)
        return Source.Field == TDomainField::Size ? table.SizeOf(id) : 0;
    if (Source.Kind == TValueSource::TKind::KeptNumber)
        return Source.KeptNumber(table.KeptValue(*Source.Kept, id));
    return Number(table.ViewOf(id));
}

std::string_view TColumn::TextOf(const TDomainTable& table, std::uint32_t id,
                                 std::string& scratch) const {
    // A text field is returned as a view into the table, without copying. Everything else is
    // written into scratch, and that view holds only until scratch next changes.
    if (Source.Kind == TValueSource::TKind::Field && Source.Field != TDomainField::Size)
        return table.TextOf(id, Source.Field);
    scratch.clear();
    AppendTextOf(table, id, scratch);
    return scratch;
}

void TColumn::AppendTextOf(const TDomainTable& table, std::uint32_t id, std::string& out) const {
    if (Source.Kind == TValueSource::TKind::Field) {
        if (Source.Field == TDomainField::Size)
            out += std::to_string(table.SizeOf(id));
        else
            out += table.TextOf(id, Source.Field);
        return;
    }
    if (Source.Kind == TValueSource::TKind::KeptText) {
        Source.AppendKeptText(table.KeptValue(*Source.Kept, id), table.ViewOf(id), out);
        return;
    }
    if (Source.Kind == TValueSource::TKind::KeptNumber) {
        out += std::to_string(NumberOf(table, id));
        return;
    }
    AppendText(table.ViewOf(id), out);
}

// Searches kColumns, which includes domain, extension and availability, unlike the export's own
// lists.
const TColumn* FindColumn(std::string_view name) {
    for (const TColumn& column : kColumns)
        if (EqualFolded(column.Name, name))
            return &column;
    return nullptr;
}

const TColumn& ColumnOfField(TDomainField field) {
    switch (field) {
        case TDomainField::Domain:
            return kDomainColumn;
        case TDomainField::Dom:
            return kExtensionColumn;
        case TDomainField::ExDate:
            return kDateColumn;
        case TDomainField::Size:
            return kSizeColumn;
    }
    // Reached only for a field value outside the enum, and then falls back to the domain column.
    return kDomainColumn;
}

// Compares by name through TColumn's ==, so the first column with that name counts, whatever its
// source.
int IndexOfColumn(const TColumnList& list, const TColumn& column) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Column == column)
            return static_cast<int>(i);
    return -1;
}

}  // namespace norvale
