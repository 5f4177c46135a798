#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "domains/TDomainRecord.h"
#include "domains/TDomainTable.h"
#include "update/TListArchive.h"
#include "util/ENorvaleError.h"
#include "util/TProgress.h"

namespace norvale {

// Decides whether a new record goes into the match list; called with the name and the
// extension exactly as the tables store them, so the import and a later Apply Rules
// always agree on the same record.
using TImportMatcher = std::function<bool(std::string_view name, std::string_view extension)>;
// Called with the 0-based index of every kProgressStep-th line ("Loading..." + index); the window
// handles its pending events there, which is when a press of Cancel takes effect.
using TImportProgress = std::function<void(std::size_t lineIndex)>;

// The most lines a list text may have. A list of today has a few million; the records
// of more would not fit in memory twice (the full list and the match list).
constexpr std::size_t kMaxListLines = 30000000;

// What the records of an import (the full list and the match list) and a line being
// gathered may take together. With the program's own needs and the save that follows,
// an import stays under 2 GiB whatever the text.
constexpr std::size_t kMaxImportBytes = std::size_t(3) << 29;

// A list text past kMaxListLines ("... has more than 30 000 000 lines; the list was not
// imported.") or past kMaxImportBytes.
class EListTooLong : public ENorvaleError {
public:
    using ENorvaleError::ENorvaleError;
};

// A text that is not a deleting-domains list: no domain line at all, or more lines
// that are not domain lines than lines that are ("... does not look like a
// deleting-domains list: 7 of 9 lines are not domain lines.").
class ENotADomainList : public ENorvaleError {
public:
    using ENorvaleError::ENorvaleError;
};

// The new lists, built aside: the live lists are never touched by the import.
struct TImportResult {
    TDomainTable full;   // every domain line
    TDomainTable match;  // the domain lines the matcher accepted
    bool cancelled = false;
    std::size_t lines = 0;    // lines of the text, empty ones included
    std::size_t skipped = 0;  // lines that are neither empty nor domain lines
};

// "Imported N domains, M match your rules", followed by ", K lines skipped" when the
// import skipped lines.
std::string ImportedText(const TImportResult& result);

// The extension of a list line's first field (the tail test against kExtensions,
// compared ignoring case, in the line's own case).
std::string_view ExtensionOfField(std::string_view field);
// A line of a list that gives a record: it has a ",", something before it, and no
// control byte (below 0x20, or 0x7F). Blanks are kept as they are, so " example.com,d"
// is one. The import skips every other non-empty line and counts it.
bool IsDomainLine(std::string_view line);

// What the import needs to know of a line's bytes: where its first two "," stand and the
// first and last "." before the first ",", and whether it holds a control byte; npos for
// what it lacks. The import finds them in one pass over the line as it looks for the
// line's end.
struct TLineMarks {
    static constexpr std::size_t npos = std::string_view::npos;
    std::size_t comma = npos;
    std::size_t secondComma = npos;
    std::size_t dot = npos;
    std::size_t lastDot = npos;
    bool control = false;
};
TLineMarks MarksOf(std::string_view line);
// The record one line gives (up to a NUL, which ends a list text), whether or not it is
// a domain line: a name typed by hand has no "," and gets an empty date.
TDomainRecord RecordOfLine(std::string_view line);
// "Loading..." followed by the line index, as the update dialog shows it.
std::string LoadingText(std::size_t lineIndex);

// Builds the two new lists from a list text handed over piece by piece, so that a list
// is never held whole while it is imported. Lines end at CR, LF or CR LF, also where a
// piece ends between the two; a NUL ends the text; empty lines are skipped (but
// counted), and so are lines that are not domain lines (counted apart). cancel is read
// before every line: once it is set the import stops, Take answers false and the result
// says so (its tables are then incomplete and must not replace anything). The matcher's
// errors travel on to whoever handed the piece over, and so does EListTooLong at the
// line past kMaxListLines or a piece past the memory limit (kMaxImportBytes unless set).
// Finish refuses a text that is no list (ENotADomainList).
//
// The work is in two stages: Prepare cuts a piece into lines and their values, and may
// run on the reading thread, piece after piece, while the caller's thread is still
// taking the earlier pieces; Take appends what was prepared for its piece (or prepares
// it first when nothing was). The lines are matched on whichever of the two threads is
// ahead: by Prepare while pieces wait to be taken, else by Take. Every way gives the
// same lists, counts, reports and errors, at the same line. The matcher may thus run
// on the reading thread: it must not depend on what the caller's thread changes
// meanwhile.
class TListImporter : public ITextSink {
public:
    explicit TListImporter(TImportMatcher matcher, TImportProgress progress = {},
                           const bool* cancel = nullptr);
    void Name(const std::string& what) override { name_ = what; }
    void Expect(std::uint64_t bytes) override;
    void SetMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }
    void Prepare(std::string_view piece) override;
    bool Take(std::string_view piece) override;
    // The lists built, once the last piece is in; the importer is spent afterwards. A
    // text without a domain line, or with more skipped lines than domain lines, raises
    // ENotADomainList naming the text; a cancelled import is never refused.
    TImportResult Finish();

private:
    // One line as Prepare leaves it: its values are views into the piece, or into the
    // batch's own copy of a line that began in an earlier piece.
    struct TPreparedLine {
        // MatchFailed: a domain line on which the matcher raised the piece's error.
        enum class TKind : std::uint8_t { Empty, Skipped, Domain, MatchFailed };
        TKind kind = TKind::Empty;
        bool matches = false;
        std::int32_t size = 0;
        std::string_view name, dom, date;
    };
    struct TPreparedPiece {
        std::vector<TPreparedLine> lines;
        std::unique_ptr<std::string> carried;  // a line begun earlier, whole (stable address)
        std::exception_ptr error;      // raised at its failed line, or once its lines are taken
        std::size_t partialBytes = 0;  // what the start of a cut line holds after the piece
        bool started = false;          // the piece had a byte
        bool matched = false;          // its domain lines know whether they match
    };

    void PrepareInto(TPreparedPiece& prepared, std::string_view piece);
    void PrepareLine(TPreparedPiece& prepared, std::string_view line, const TLineMarks& marks);
    bool TakeLine(const TPreparedLine& line, const TPreparedPiece& piece);
    // Matches the piece's domain lines unless done; a matcher error marks its line and
    // becomes the piece's error.
    void MatchPiece(TPreparedPiece& prepared) const;

    TImportMatcher matcher_;
    TImportProgress progress_;
    const bool* cancel_;
    TImportResult result_;
    std::string name_ = "The list";
    std::size_t memoryLimit_ = kMaxImportBytes;
    bool ended_ = false;  // the import was cancelled, or the text ended before its NUL
    bool empty_ = true;   // no byte has come at all

    // The preparing side (the reading thread while pieces are prepared there).
    std::string partial_;   // the start of a line that the end of a piece cut
    bool skipLf_ = false;   // a piece ended in CR: an LF that starts the next ends nothing
    bool nulSeen_ = false;  // a NUL ended the text: the rest is read but unused
    bool failed_ = false;   // nothing more is prepared after a failure

    // Prepared pieces in order, from Prepare to Take.
    std::mutex preparedMutex_;
    std::deque<std::unique_ptr<TPreparedPiece>> prepared_;
};

// The whole text at once, through TListImporter.
TImportResult ImportListText(std::string_view text, const TImportMatcher& matcher,
                             const TImportProgress& progress = {}, const bool* cancel = nullptr);

}  // namespace norvale
