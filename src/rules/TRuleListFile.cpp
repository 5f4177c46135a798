#include "rules/TRuleListFile.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "rules/TRuleCells.h"
#include "util/ENorvaleError.h"
#include "util/TFileIO.h"

namespace norvale {

namespace {
constexpr std::string_view kSignature = "LISTVIEW01";
constexpr unsigned char kCheckBoxesOption = 0x80;

void PutText(std::string& out, std::string_view text) {
    const auto n = static_cast<std::uint16_t>(text.size());
    out.push_back(static_cast<char>(n & 0xff));
    out.push_back(static_cast<char>(n >> 8));
    out.append(text);
}

// What the reader keeps of a stored text: at most kMaxRuleTextLength bytes, up to the
// first zero byte.
std::string KeptText(std::string_view stored) {
    if (stored.size() > kMaxRuleTextLength)
        stored = stored.substr(0, kMaxRuleTextLength);
    const auto zero = stored.find('\0');
    if (zero != std::string_view::npos)
        stored = stored.substr(0, zero);
    return std::string(stored);
}

// One row as the file holds it.
struct TStoredRow {
    TRuleCells cells;
    bool checked = false;
};
using TStoredRows = std::vector<TStoredRow>;

class TReader {
public:
    explicit TReader(std::string_view data) : data_(data) {}
    bool AtEnd() const { return pos_ >= data_.size(); }
    std::size_t Left() const { return data_.size() - pos_; }
    bool Byte(unsigned char& out) {
        if (AtEnd())
            return false;
        out = static_cast<unsigned char>(data_[pos_++]);
        return true;
    }
    bool Word(std::uint16_t& out) {
        if (Left() < 2) {
            pos_ = data_.size();
            return false;
        }
        out = static_cast<std::uint16_t>(static_cast<unsigned char>(data_[pos_]) |
                                         (static_cast<unsigned char>(data_[pos_ + 1]) << 8));
        pos_ += 2;
        return true;
    }
    // Takes up to n bytes; false when the file ended first (what was there is kept).
    bool Bytes(std::size_t n, std::string_view& out) {
        const std::size_t take = n < Left() ? n : Left();
        out = data_.substr(pos_, take);
        pos_ += take;
        return take == n;
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
    throw EDamagedRuleList("The rule-list file \"" + path + "\" " + what + "; it was not loaded.");
}

// A new row, unless the file holds more rows than any rule list.
TStoredRow& NewRow(TStoredRows& rows, const std::string& path) {
    if (rows.size() >= kMaxRuleListRules)
        Refuse(path, "holds more than 100 000 rules");
    return rows.emplace_back();
}

// The "LISTVIEW01" layout, after the signature. Returns false when the file was cut
// short; the rows read so far stay in rows.
bool ReadCurrentLayout(TReader& in, TStoredRows& rows, const std::string& path) {
    unsigned char options = 0;
    if (!in.Byte(options))
        return false;
    const bool checksStored = (options & 0x80) != 0;
    while (!in.AtEnd()) {
        std::uint16_t rawCount = 0;
        if (!in.Word(rawCount))
            return false;
        const auto count = static_cast<std::int16_t>(rawCount);
        TStoredRow& row = NewRow(rows, path);
        for (int i = 0; i < count; ++i) {
            if (i == 0) {
                unsigned char flags = 0;
                if (!in.Byte(flags))
                    return false;
                row.checked = checksStored && (flags & 0x01) != 0;
            }
            std::uint16_t length = 0;
            if (!in.Word(length))
                return false;
            std::string_view stored;
            const bool whole = in.Bytes(length, stored);
            std::string text = KeptText(stored);
            if (i == 0)
                row.cells.caption = std::move(text);
            else
                row.cells.subItems.push_back(std::move(text));
            if (!whole)
                return false;
        }
    }
    return true;
}

// The older layout: "T"/"F", the caption, then 0x00-separated sub-items, each rule
// closed by 0x01. Returns false when the file ends inside a rule.
bool ReadOlderLayout(std::string_view data, TStoredRows& rows, const std::string& path) {
    std::size_t start = 0;  // where the text being gathered begins
    bool open = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c != '\0' && c != '\1')
            continue;
        const std::string_view text = data.substr(start, i - start);
        start = i + 1;
        // The check byte is not part of the caption.
        if (text.size() > kMaxStoredRuleText + (open ? 0 : 1))
            Refuse(path, "holds a text of " + std::to_string(text.size()) +
                             " bytes, more than a rule-list file can store");
        if (!open) {
            // An empty first text (no check byte) loads as an unchecked, empty rule.
            TStoredRow& row = NewRow(rows, path);
            row.checked = !text.empty() && text[0] == 'T';
            row.cells.caption = KeptText(text.empty() ? text : text.substr(1));
            open = true;
        } else {
            auto& cells = rows.back().cells.subItems;
            if (cells.size() + 1 >= kMaxStoredRuleCells)
                Refuse(path,
                       "holds a rule of more than 32 767 texts, more than a rule-list file "
                       "can store");
            cells.push_back(KeptText(text));
        }
        if (c == '\1')
            open = false;
    }
    return !open && start == data.size();
}
}  // namespace

std::string EncodeRuleList(const TRuleList& rules, const std::string& path) {
    std::string out(kSignature);
    out.push_back(static_cast<char>(kCheckBoxesOption));
    for (std::size_t r = 0; r < rules.size(); ++r) {
        const TRuleCells cells = CellsOf(rules[r]);
        // The count is read back as a signed 16-bit number.
        if (cells.subItems.size() + 1 > kMaxStoredRuleCells)
            throw ENorvaleError("Rule " + std::to_string(r + 1) +
                                " has too many cells to be saved.");
        const auto check = [&](const std::string& text) {
            // A 16-bit length would wrap and shift every later record.
            if (text.size() > kMaxRuleTextLength)
                throw ENorvaleError("Rule " + std::to_string(r + 1) + " has a text of " +
                                    std::to_string(text.size()) +
                                    " characters; a rule text holds at most " +
                                    std::to_string(kMaxRuleTextLength) +
                                    ". Nothing was saved to \"" + path + "\".");
        };
        check(cells.caption);
        for (const std::string& cell : cells.subItems) check(cell);

        const auto count = static_cast<std::uint16_t>(cells.subItems.size() + 1);
        out.push_back(static_cast<char>(count & 0xff));
        out.push_back(static_cast<char>(count >> 8));
        out.push_back(static_cast<char>(kCheckBoxesOption | (rules[r].checked ? 0x01 : 0x00)));
        PutText(out, cells.caption);
        for (const std::string& cell : cells.subItems) PutText(out, cell);
    }
    return out;
}

void SaveRuleList(const TRuleList& rules, const std::string& path) {
    WriteFileAtomically(path, EncodeRuleList(rules, path));
}

TRuleListLoad DecodeRuleList(std::string_view data, const std::string& path) {
    TRuleListLoad result;
    TStoredRows rows;
    bool whole;
    if (data.size() >= kSignature.size() && data.substr(0, kSignature.size()) == kSignature) {
        TReader in(data.substr(kSignature.size()));
        whole = ReadCurrentLayout(in, rows, path);
    } else {
        whole = ReadOlderLayout(data, rows, path);
    }
    result.rules.reserve(rows.size());
    for (TStoredRow& row : rows)
        result.rules.push_back(RuleFromCells(std::move(row.cells), row.checked));
    result.damaged = !whole;
    return result;
}

TRuleListLoad LoadRuleList(const std::string& path, bool keepDamagedAside) {
    TRuleListLoad result = DecodeRuleList(ReadWholeFile(path, kMaxRuleListFileBytes), path);
    if (result.damaged && keepDamagedAside)
        result.keptAside = KeepAside(path);
    return result;
}

std::string DamagedRuleListMessage(const std::string& path) {
    return "The rule-list file \"" + path +
           "\" is damaged (it ends inside a rule). It was left as it is.";
}

}  // namespace norvale
