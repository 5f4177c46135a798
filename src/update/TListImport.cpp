#include "update/TListImport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "domains/TExtensions.h"

namespace norvale {

namespace {
// A tail of the line as one number, and each known extension as a number and the bits
// that fold its letters: (tail | fold) == value holds for the extension in any case,
// and for nothing else, since only a letter's case bit is folded.
struct TKnownTail {
    std::uint64_t value = 0;
    std::uint64_t fold = 0;
    std::size_t length = 0;
};

constexpr TKnownTail KnownTail(std::string_view extension) {
    TKnownTail tail;
    tail.length = extension.size();
    for (std::size_t i = 0; i < extension.size(); ++i) {
        tail.value |= std::uint64_t(static_cast<unsigned char>(extension[i])) << (8 * i);
        if (extension[i] >= 'a' && extension[i] <= 'z')
            tail.fold |= std::uint64_t(0x20) << (8 * i);
    }
    return tail;
}

constexpr std::array<TKnownTail, kExtensionCount> kKnownTails = [] {
    std::array<TKnownTail, kExtensionCount> tails{};
    for (std::size_t i = 0; i < kExtensionCount; ++i) tails[i] = KnownTail(kExtensions[i]);
    return tails;
}();
static_assert(kLongestExtension <= sizeof(std::uint64_t), "a tail is compared in one word");

// The tail lengths to look up, in the order the table first reaches them, so that the
// length of its first and commonest extensions is tried first. The longest is never
// looked up: a field with a dot falls back to what follows its name, and that is the
// extension when a name is followed by one of the longest.
struct TTailLengths {
    std::array<std::size_t, kExtensionCount> length{};
    std::size_t count = 0;
};
constexpr TTailLengths kTriedTails = [] {
    TTailLengths tried;
    for (const std::string_view e : kExtensions) {
        bool skip = e.size() == kLongestExtension;
        for (std::size_t j = 0; j < tried.count; ++j) skip |= tried.length[j] == e.size();
        if (!skip)
            tried.length[tried.count++] = e.size();
    }
    return tried;
}();

// word: the tail's bytes, its first byte lowest.
bool IsKnownExtension(std::uint64_t word, std::size_t length) {
    for (const TKnownTail& known : kKnownTails)
        if (known.length == length && (word | known.fold) == known.value)
            return true;
    return false;
}

// firstDot: where the field's first "." stands, npos when it has none.
std::string_view ExtensionOfField(std::string_view field, std::size_t firstDot) {
    // The last (up to) eight bytes once; each tail below is a shift of them.
    const std::size_t have = field.size() < 8 ? field.size() : 8;
    std::uint64_t last = 0;
    for (std::size_t i = 0; i < have; ++i)
        last |= std::uint64_t(static_cast<unsigned char>(field[field.size() - have + i]))
                << (8 * i);
    const bool hasDot = firstDot != std::string_view::npos;
    for (std::size_t t = 0; t < kTriedTails.count; ++t) {
        const std::size_t length = kTriedTails.length[t];
        const std::size_t take = length < have ? length : have;
        if (!IsKnownExtension(last >> (8 * (have - take)), take))
            continue;
        // With a dot in the field, a tail only counts when the dot stands right before
        // it: otherwise example.plus would read as "us" and example.africa as "ca".
        if (hasDot && (take == field.size() || field[field.size() - take - 1] != '.'))
            continue;
        return field.substr(field.size() - take);
    }
    // Anything else: what follows the name, so example.de keeps "de" and is exported
    // as the domain it is.
    if (!hasDot)
        return {};
    return field.substr(firstDot + 1);
}

std::string_view Cut(std::string_view text, std::size_t width) {
    return text.size() > width ? text.substr(0, width) : text;
}

// The stored values of one line, as views into it. The line holds no NUL: the text
// ends at the first one.
struct TLineValues {
    std::string_view name, dom, date;
    std::int32_t size;
};

TLineValues ValuesOfLine(std::string_view line, const TLineMarks& marks) {
    const std::string_view field1 = line.substr(0, marks.comma);
    std::string_view field2;
    if (marks.comma != TLineMarks::npos) {
        const std::size_t start = marks.comma + 1;
        field2 =
            line.substr(start, marks.secondComma == TLineMarks::npos ? TLineMarks::npos
                                                                     : marks.secondComma - start);
    }
    const std::string_view name = field1.substr(0, marks.dot);
    // With one dot, every way of finding the extension gives what follows the dot: a
    // known tail only counts with the dot right before it, and the fallback is that.
    const std::string_view extension = marks.dot != TLineMarks::npos && marks.dot == marks.lastDot
                                           ? field1.substr(marks.dot + 1)
                                           : ExtensionOfField(field1, marks.dot);
    return {Cut(name, kDomainWidth), Cut(extension, kDomWidth), Cut(field2, kExDateWidth),
            static_cast<std::int32_t>(name.size())};
}

// Eight bytes at a time: a byte below 0x20 or of 0x7F sets its top bit in the mask.
// Bytes from 0x80 up never do, as their own top bit is cleared by ~word.
bool HasControlByte(std::string_view line) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTops = 0x8080808080808080;
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + at, 8);
        const std::uint64_t del = word ^ (0x7F * kOnes);
        if ((((word - 0x20 * kOnes) & ~word) | ((del - kOnes) & ~del)) & kTops)
            return true;
    }
    for (; at < line.size(); ++at) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

bool IsDomainLine(const TLineMarks& marks) {
    return marks.comma != 0 && marks.comma != TLineMarks::npos && !marks.control;
}

// What each byte means to the scan of a line; most bytes mean nothing.
enum : std::uint8_t { kPlain = 0, kLineEnd = 1, kComma = 2, kDot = 4, kControl = 8 };
constexpr std::array<std::uint8_t, 256> kByteMeaning = [] {
    std::array<std::uint8_t, 256> meaning{};
    for (int c = 0; c < 0x20; ++c) meaning[static_cast<std::size_t>(c)] = kControl;
    meaning[0x7F] = kControl;
    meaning['\n'] = meaning['\r'] = kLineEnd;
    meaning[','] = kComma;
    meaning['.'] = kDot;
    return meaning;
}();

// Marks what the bytes from p to end hold, as ScanLine does, one byte at a time.
const char* ScanBytes(const char* const start, const char* p, const char* const end,
                      TLineMarks& marks) {
    for (; p < end; ++p) {
        const std::uint8_t meaning = kByteMeaning[static_cast<unsigned char>(*p)];
        if (meaning == kPlain) [[likely]]
            continue;
        const auto at = static_cast<std::size_t>(p - start);
        if (meaning == kLineEnd)
            return p;
        if (meaning == kComma) {
            if (marks.comma == TLineMarks::npos)
                marks.comma = at;
            else if (marks.secondComma == TLineMarks::npos)
                marks.secondComma = at;
        } else if (meaning == kDot) {
            if (marks.comma == TLineMarks::npos) {
                if (marks.dot == TLineMarks::npos)
                    marks.dot = at;
                marks.lastDot = at;
            }
        } else {
            marks.control = true;
        }
    }
    return end;
}

#if defined(__SSE2__)
// Sixteen bytes at a time, each kind of mark a bit mask; a line of a list is one or two
// such steps, where a byte loop would stumble on every comma and dot.
const char* ScanLine(const char* p, const char* const end, TLineMarks& marks) {
    const char* const start = p;
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const __m128i comma = _mm_set1_epi8(','), dot = _mm_set1_epi8('.');
    const __m128i below = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto bits = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
        const unsigned ends = bits(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        // The bytes of this line in the step: all, or those before its end.
        const unsigned mine = ends ? (1u << __builtin_ctz(ends)) - 1 : 0xFFFFu;
        const auto at = static_cast<std::size_t>(p - start);
        unsigned commas = bits(_mm_cmpeq_epi8(v, comma)) & mine;
        unsigned dots = bits(_mm_cmpeq_epi8(v, dot)) & mine;
        if (marks.comma == TLineMarks::npos) {
            if (commas) {
                const unsigned first = static_cast<unsigned>(__builtin_ctz(commas));
                marks.comma = at + first;
                dots &= (1u << first) - 1;  // only a dot of the first field counts
                commas &= commas - 1;
            }
            if (dots) {
                if (marks.dot == TLineMarks::npos)
                    marks.dot = at + static_cast<std::size_t>(__builtin_ctz(dots));
                marks.lastDot = at + static_cast<std::size_t>(31 - __builtin_clz(dots));
            }
        }
        if (commas && marks.secondComma == TLineMarks::npos)
            marks.secondComma = at + static_cast<std::size_t>(__builtin_ctz(commas));
        const __m128i control =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, below), v), _mm_cmpeq_epi8(v, del));
        if (bits(control) & mine)
            marks.control = true;
        if (ends)
            return p + __builtin_ctz(ends);
    }
    return ScanBytes(start, p, end, marks);
}
#else
const char* ScanLine(const char* p, const char* const end, TLineMarks& marks) {
    return ScanBytes(p, p, end, marks);
}
#endif

// "7 of 9 lines are not domain lines", or why there is nothing to count.
std::string NotDomainLinesText(const TImportResult& result, bool empty) {
    const std::size_t nonEmpty = result.skipped + result.full.TotalRecordCount();
    if (nonEmpty == 0)
        return empty ? "it is empty" : "it holds no domain lines";
    if (result.skipped == 1 && nonEmpty == 1)
        return "its one line is not a domain line";
    return std::to_string(result.skipped) + " of " + std::to_string(nonEmpty) +
           " lines are not domain lines";
}
}  // namespace

TLineMarks MarksOf(std::string_view line) {
    TLineMarks marks;
    marks.comma = line.find(',');
    if (marks.comma != TLineMarks::npos)
        marks.secondComma = line.find(',', marks.comma + 1);
    marks.dot = line.substr(0, marks.comma).find('.');
    marks.lastDot = line.substr(0, marks.comma).rfind('.');
    marks.control = HasControlByte(line);
    return marks;
}

bool IsDomainLine(std::string_view line) {
    return IsDomainLine(MarksOf(line));
}

std::string ImportedText(const TImportResult& result) {
    std::string text = "Imported " + std::to_string(result.full.TotalRecordCount()) + " domains, " +
                       std::to_string(result.match.TotalRecordCount()) + " match your rules";
    if (result.skipped == 1)
        text += ", 1 line skipped";
    else if (result.skipped > 1)
        text += ", " + std::to_string(result.skipped) + " lines skipped";
    return text;
}

std::string_view ExtensionOfField(std::string_view field) {
    return ExtensionOfField(field, field.find('.'));
}

TDomainRecord RecordOfLine(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    const TLineValues v = ValuesOfLine(line, MarksOf(line));
    return TDomainRecord{std::string(v.name), std::string(v.dom), std::string(v.date), v.size};
}

std::string LoadingText(std::size_t lineIndex) {
    return "Loading..." + std::to_string(lineIndex);
}

TListImporter::TListImporter(TImportMatcher matcher, TImportProgress progress, const bool* cancel)
    : matcher_(std::move(matcher)), progress_(std::move(progress)), cancel_(cancel) {
    result_.full.Open();
    result_.match.Open();
}

void TListImporter::Expect(std::uint64_t bytes) {
    // About 25 bytes a line; reserving spares the slot vectors their regrowth copies,
    // which at the line cap would briefly hold both the old and the new vector. What is
    // reserved but never filled costs address space only.
    const auto lines = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes / 24 + 16, std::uint64_t(kMaxListLines)));
    result_.full.Reserve(lines);
    result_.match.Reserve(lines);
}

void TListImporter::PrepareLine(TPreparedPiece& prepared, std::string_view line,
                                const TLineMarks& marks) {
    TPreparedLine& out = prepared.lines.emplace_back();
    if (line.empty())
        return;
    if (!IsDomainLine(marks)) {
        out.kind = TPreparedLine::TKind::Skipped;
        return;
    }
    const TLineValues v = ValuesOfLine(line, marks);
    out.kind = TPreparedLine::TKind::Domain;
    out.name = v.name;
    out.dom = v.dom;
    out.date = v.date;
    out.size = v.size;
}

void TListImporter::MatchPiece(TPreparedPiece& prepared) const {
    if (prepared.matched || prepared.error)
        return;
    prepared.matched = true;
    if (!matcher_)
        return;
    for (TPreparedLine& line : prepared.lines) {
        if (line.kind != TPreparedLine::TKind::Domain)
            continue;
        try {
            line.matches = matcher_(line.name, line.dom);
        } catch (...) {
            // Raised where the line is taken, after the lines before it.
            line.kind = TPreparedLine::TKind::MatchFailed;
            prepared.error = std::current_exception();
            return;
        }
    }
}

void TListImporter::PrepareInto(TPreparedPiece& prepared, std::string_view piece) {
    prepared.started = !piece.empty();
    if (nulSeen_ || failed_ || piece.empty()) {
        prepared.partialBytes = partial_.capacity();
        return;
    }
    if (const void* nul = std::memchr(piece.data(), '\0', piece.size())) {
        piece =
            piece.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data()));
        nulSeen_ = true;
    }
    if (skipLf_ && !piece.empty()) {
        skipLf_ = false;
        if (piece.front() == '\n')
            piece.remove_prefix(1);
    }
    const char* pos = piece.data();
    const char* const end = pos + piece.size();
    while (pos < end) {
        TLineMarks marks;
        const char* lineEnd = ScanLine(pos, end, marks);
        if (lineEnd == end) {
            partial_.append(pos, end);
            break;
        }
        std::string_view line(pos, static_cast<std::size_t>(lineEnd - pos));
        pos = lineEnd + 1;
        // A CR alone also ends a line.
        if (*lineEnd == '\r') {
            if (pos < end && *pos == '\n')
                ++pos;
            else if (pos == end)
                skipLf_ = true;
        }
        if (!partial_.empty()) {
            // Only the first line of a piece can continue one: it gets a copy that lives
            // as long as the batch.
            partial_.append(line);
            prepared.carried = std::make_unique<std::string>(std::move(partial_));
            partial_.clear();
            line = *prepared.carried;
            marks = MarksOf(line);
        }
        PrepareLine(prepared, line, marks);
    }
    prepared.partialBytes = partial_.capacity();
}

void TListImporter::Prepare(std::string_view piece) {
    auto prepared = std::make_unique<TPreparedPiece>();
    prepared->lines.reserve(piece.size() / 24 + 1);
    try {
        PrepareInto(*prepared, piece);
    } catch (...) {
        // Memory ran out: raised where the piece is taken, as it would be there.
        prepared->error = std::current_exception();
        failed_ = true;
    }
    // The matching goes to whichever thread has time for it: here when the taking
    // thread is behind (pieces wait for it), else there, in Take.
    bool takerBehind = false;
    {
        const std::lock_guard lock(preparedMutex_);
        takerBehind = prepared_.size() >= 2;
    }
    if (takerBehind) {
        MatchPiece(*prepared);
        if (prepared->error)
            failed_ = true;  // nothing more is prepared
    }
    const std::lock_guard lock(preparedMutex_);
    prepared_.push_back(std::move(prepared));
}

bool TListImporter::TakeLine(const TPreparedLine& line, const TPreparedPiece& piece) {
    if (cancel_ && *cancel_) {
        result_.cancelled = true;
        ended_ = true;
        return false;
    }
    if (result_.lines == kMaxListLines)
        throw EListTooLong(name_ + " has more than 30 000 000 lines; the list was not imported.");
    if (line.kind == TPreparedLine::TKind::Domain) {
        result_.full.AppendRecord(line.name, line.dom, line.date, line.size);
        if (line.matches)
            result_.match.AppendRecord(line.name, line.dom, line.date, line.size);
    } else if (line.kind == TPreparedLine::TKind::MatchFailed) {
        result_.full.AppendRecord(line.name, line.dom, line.date, line.size);
        std::rethrow_exception(piece.error);
    } else if (line.kind == TPreparedLine::TKind::Skipped) {
        ++result_.skipped;
    }
    const std::size_t index = result_.lines++;
    if ((index + 1) % kProgressStep == 0 && progress_)
        progress_(index);
    return true;
}

bool TListImporter::Take(std::string_view piece) {
    if (ended_)
        return !result_.cancelled;
    std::unique_ptr<TPreparedPiece> prepared;
    {
        const std::lock_guard lock(preparedMutex_);
        if (!prepared_.empty()) {
            prepared = std::move(prepared_.front());
            prepared_.pop_front();
        }
    }
    if (!prepared) {
        prepared = std::make_unique<TPreparedPiece>();
        PrepareInto(*prepared, piece);
    }
    MatchPiece(*prepared);
    if (prepared->started)
        empty_ = false;
    for (const TPreparedLine& line : prepared->lines)
        if (!TakeLine(line, *prepared))
            return false;
    if (prepared->error)
        std::rethrow_exception(prepared->error);
    // Once a piece, not once a line: a piece adds at most a few MiB.
    if (result_.full.RecordBytes() + result_.match.RecordBytes() + prepared->partialBytes >
        memoryLimit_)
        throw EListTooLong(name_ + " holds more domains than fit in " +
                           std::to_string(memoryLimit_ >> 20) +
                           " MiB of memory; the list was not imported.");
    return true;
}

TImportResult TListImporter::Finish() {
    // A last line without a line end. The reading is over: the preparing side's state is
    // this thread's now.
    if (!result_.cancelled && !ended_ && !failed_ && !partial_.empty()) {
        TPreparedPiece last;
        PrepareLine(last, partial_, MarksOf(partial_));
        MatchPiece(last);
        TakeLine(last.lines.back(), last);
    }
    // A Cancel pressed after the last line still keeps the lists as they are.
    if (cancel_ && *cancel_)
        result_.cancelled = true;
    partial_.clear();
    // Replacing the lists with junk, or with nothing, would lose them for a file chosen
    // by mistake; a real list has at most a stray bad line here and there.
    if (!result_.cancelled &&
        (result_.full.TotalRecordCount() == 0 || result_.skipped > result_.full.TotalRecordCount()))
        throw ENotADomainList(name_ + " does not look like a deleting-domains list: " +
                              NotDomainLinesText(result_, empty_) + ".");
    return std::move(result_);
}

TImportResult ImportListText(std::string_view text, const TImportMatcher& matcher,
                             const TImportProgress& progress, const bool* cancel) {
    TListImporter importer(matcher, progress, cancel);
    importer.Expect(text.size());
    importer.Take(text);
    return importer.Finish();
}

}  // namespace norvale
