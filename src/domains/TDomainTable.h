#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domains/TColumn.h"
#include "domains/TDomainRecord.h"
#include "domains/TTextDictionary.h"

namespace norvale {

class TDomainTable;

// A view bound to a table (a grid's model). It hears about changes unless the
// table's controls are disabled; then it hears once, when they are enabled again.
class ITableObserver {
public:
    virtual ~ITableObserver() = default;
    // Rows were added, removed, reordered or filtered: everything may have changed.
    virtual void TableDataChanged(TDomainTable& table) = 0;
    // The current record moved.
    virtual void TableCursorMoved(TDomainTable& table) = 0;
};

// The in-memory table of domain records behind each of the three lists.
//
// Built for millions of records: the texts of a record sit side by side in large
// shared blocks, a record slot is 16 bytes, and sorting and filtering are index
// vectors over the slots, so the records themselves never move. Records are kept in
// their order of addition (which is what the list files store); the table yields
// them in the order of its sort and through its filter, and its cursor, its count
// and every walk follow what it yields.
class TDomainTable {
public:
    using TRecordId = std::uint32_t;  // position in the order of addition
    using TFilter = std::function<bool(const TDomainTable&, TRecordId)>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TDomainTable();
    ~TDomainTable();
    TDomainTable(const TDomainTable&) = delete;
    TDomainTable& operator=(const TDomainTable&) = delete;
    TDomainTable(TDomainTable&&) noexcept;
    TDomainTable& operator=(TDomainTable&&) noexcept;

    // Open starts empty; Close drops every record. Sort and filter settings stay.
    void Open();
    void Close();
    bool Active() const { return active_; }
    void EmptyTable();

    // Append and post: Append starts a pending record, the setters fill it, Post adds
    // it (and runs AfterPost), Cancel drops it.
    void Append();
    void SetText(TDomainField field, std::string_view text);
    void SetFieldText(std::string_view fieldName, std::string_view text);  // by name, any case
    void SetSize(std::int32_t size);
    void Post();
    void Cancel();
    bool Editing() const { return editing_; }
    // Append + set + Post in one call.
    void AppendRecord(std::string_view domain, std::string_view dom, std::string_view exDate,
                      std::int32_t size);
    void AppendRecord(const TDomainRecord& record) {
        AppendRecord(record.Domain, record.Dom, record.ExDate, record.Size);
    }
    std::function<void(TDomainTable&)> AfterPost;

    // Counts: what the table yields (through its filter), and every record.
    std::size_t RecordCount() const;
    std::size_t TotalRecordCount() const { return slots_.size() - deletedCount_; }
    // Every slot by its id, deleted ones included, for walks that must ignore the
    // filter (a column's pick list of values).
    std::size_t SlotCount() const { return slots_.size(); }
    bool IsLive(TRecordId id) const { return id < slots_.size() && !slots_[id].deleted; }
    bool IsEmpty() const { return RecordCount() == 0; }

    // The cursor walks what the table yields. Next on the last row sets Eof and stays.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    std::size_t RecNo() const;  // 0-based row of the cursor, npos when empty
    void MoveTo(std::size_t row);

    // The current record's fields (the table must not be empty).
    std::string_view Text(TDomainField field) const;
    std::string_view FieldText(std::string_view fieldName) const;  // by name, any case
    std::int32_t Size() const;
    TDomainRecord CurrentRecord() const;

    // Rows without moving the cursor (for grids and walks).
    TRecordId RecordAtRow(std::size_t row) const;
    std::size_t RowOfRecord(TRecordId id) const;  // npos when filtered out or deleted
    std::string_view TextOf(TRecordId id, TDomainField field) const;
    std::int32_t SizeOf(TRecordId id) const;
    TDomainRecord RecordOf(TRecordId id) const;
    // Views into the table: valid until the table changes.
    TDomainRecordView ViewOf(TRecordId id) const;

    // Bookmarks name a record; they stay valid until it is deleted or the table compacted.
    struct TBookmark {
        TRecordId id = 0;
        std::uint64_t generation = 0;
        bool valid = false;
    };
    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark& bookmark) const;
    void GotoBookmark(const TBookmark& bookmark);

    // One-column sort, stable in both directions: equal values keep their order of
    // addition. Values compare by the column's sort key: texts byte by byte with ASCII
    // letters folded to one case (CompareFolded), numbers as numbers, dates by the day
    // (CompareTexts). A field's text column sorts by radix and counting passes over the
    // stored texts; other columns compute each record's value once per sort.
    void SortOn(const TColumn& column, TSortOrder order = TSortOrder::Ascending);
    void SortOn(TDomainField field) { SortOn(ColumnOfField(field)); }
    // A header click: ascending on a column not sorted on, the other direction on the
    // sorted one.
    void ToggleSortOn(const TColumn& column);
    void ClearSort();
    const TColumn* SortColumn() const { return sortColumn_ ? &*sortColumn_ : nullptr; }
    TSortOrder SortOrder() const { return sortOrder_; }
    // The field of the sort's column; nullopt unsorted or sorted by a computed column.
    std::optional<TDomainField> SortField() const { return sortField_; }

    // A record's kept value (see TKeptValues). The first ask computes them for every
    // record of the table at once, on every core; they stay until the table's records
    // are replaced or the values' version changes, and records added meanwhile get
    // theirs at the next ask.
    std::uint64_t KeptValue(const TKeptValues& values, TRecordId id) const;
    // Computes the kept values now unless they are ready; progress(done, total) is
    // called on this thread now and then while other threads do the work.
    using TKeptProgress = std::function<void(std::size_t done, std::size_t total)>;
    void PrepareKept(const TKeptValues& values, const TKeptProgress& progress = {}) const;
    bool KeptReady(const TKeptValues& values) const;
    // The computed values may have changed (the user's words did): the table sorts and
    // filters again and its views redraw.
    void ComputedValuesChanged();

    // The filter limits which records the table yields, its count included.
    void SetFilter(TFilter filter);
    void ClearFilter();
    bool Filtered() const { return static_cast<bool>(filter_); }

    // Deletes the current record.
    void Delete();
    // Cancels a pending record, removes the slots of deleted records (bookmarks die)
    // and moves the cursor to the first record.
    void Compact();

    // Takes the records of other (built aside) in place of its own; keeps this
    // table's sort and filter and applies them to the new records.
    void ReplaceContent(TDomainTable&& other);

    // Bound views.
    void AddObserver(ITableObserver* observer);
    void RemoveObserver(ITableObserver* observer);
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Bytes held by records, texts and indexes.
    std::size_t MemoryBytes() const;
    // Bytes the records fill: their slots and text blocks, without what is only reserved.
    std::size_t RecordBytes() const;
    void Reserve(std::size_t records);

private:
    // Texts live in blocks of 2 MiB. The blocks stay on ordinary pages: asking for huge
    // pages was measured to make an import of 10 000 000 lines a third slower on a virtual
    // machine, whose fresh huge pages cost far more to fault in than reused small ones.
    static constexpr int kBlockBits = 21;
    static constexpr std::size_t kBlockSize = std::size_t(1) << kBlockBits;
    // A record's texts never straddle two blocks: they go to a fresh one when the last
    // has no room. The list files cut their text bytes by the same rule.
    static bool StartsNewBlock(bool noBlock, std::size_t used, std::size_t need) {
        return noBlock || used + need > kBlockSize;
    }

    // A record: its domain text in the text blocks, its extension and date as codes of
    // the table's dictionaries. A text no dictionary holds (past 255 distinct ones)
    // follows the domain in the block as a length byte and the bytes, the extension's
    // before the date's.
    struct TSlot {
        std::uint64_t offset;  // into the text blocks
        std::uint8_t domainLength;
        std::uint8_t domCode;
        std::uint8_t exDateCode;
        std::uint8_t deleted;
        std::int32_t size;
    };
    static_assert(sizeof(TSlot) == 16);
    // The dictionaries of the extension and date texts. On the heap, so that views of
    // their texts outlive a move of the table.
    struct TDictionaries {
        TTextDictionary dom;
        TTextDictionary exDate;
    };

    friend class TDomainListFile;
    void AddSlot(std::string_view domain, std::string_view dom, std::string_view exDate,
                 std::int32_t size);
    const char* TextPointer(std::uint64_t offset) const;
    // A text of the record in slot s (field is not Size).
    std::string_view TextIn(const TSlot& s, TDomainField field) const;
    TDomainRecordView ViewIn(const TSlot& s) const;
    // The bytes the record in slot s takes in its block: the domain and any text kept
    // beside it.
    std::size_t BlockBytesOf(const TSlot& s) const;
    // The order of the sort: its values (<0, 0, >0, ascending), then Less with the
    // direction and the order of addition.
    int CompareValues(TRecordId a, TRecordId b) const;
    int CompareComputed(TRecordId a, TRecordId b) const;
    bool Less(TRecordId a, TRecordId b) const;
    // The sort's field when its radix passes apply (a text compared as text, or Size).
    bool RadixSorted() const { return sortField_ && sortColumn_->SortKey != TSortKey::Date; }
    // Every live record in the order of field, into out (whose memory is reused).
    void SortLive(TDomainField field, std::vector<TRecordId>& out) const;
    void SortLiveBySize(std::vector<TRecordId>& out) const;
    void SortLiveComputed(const TColumn& column, std::vector<TRecordId>& out) const;
    void SortLiveByDate(const TColumn& column, std::vector<TRecordId>& out) const;
    void ReverseKeepingTies(std::vector<TRecordId>& ids) const;
    // One bit per slot: set for the live records the filter lets through.
    std::vector<std::uint64_t> FilterBits() const;
    // From the sort and filter settings; keepSort: only the filter changed.
    void RebuildOrder(bool keepSort = false);
    // The yielded records when materialized_: sorted and unfiltered, that is sorted_
    // itself, so a sort is not held twice.
    const std::vector<TRecordId>& Rows() const {
        return sortColumn_ && !filter_ ? sorted_ : order_;
    }
    void PlaceNewRecord(TRecordId id);
    // The records were replaced: bookmarks and kept values are of the old ones.
    void ContentReplaced();
    struct TKeptStore;
    TKeptStore* ReadyKept(const TKeptValues& values) const;
    TKeptStore& Keep(const TKeptValues& values, const TKeptProgress& progress) const;
    void ClampCursor();
    void NotifyData();
    void NotifyCursor();

    std::vector<TSlot> slots_;
    struct TFreeBlock {
        void operator()(char* block) const { std::free(block); }
    };
    std::vector<std::unique_ptr<char[], TFreeBlock>> blocks_;
    std::size_t blockUsed_ = 0;
    // The bytes each block but the last holds, and whether every size added fits a
    // byte: with no record deleted, the list file is written from these, unscanned.
    std::vector<std::uint32_t> closedBlockBytes_;
    bool sizesFitByte_ = true;
    std::unique_ptr<TDictionaries> dictionaries_;
    std::size_t deletedCount_ = 0;

    // When materialized_, Rows() lists the yielded records; otherwise the table yields
    // every slot in its order of addition.
    bool materialized_ = false;
    std::vector<TRecordId> order_;   // unused (empty) while sorted and unfiltered
    std::vector<TRecordId> sorted_;  // every live record in sort order, when sorted
    bool sortedValid_ = false;       // sorted_ holds the order of sortColumn_
    std::optional<TColumn> sortColumn_;
    std::optional<TDomainField> sortField_;  // set when sortColumn_ is a field's
    TSortOrder sortOrder_ = TSortOrder::Ascending;
    TFilter filter_;

    bool active_ = false;
    bool editing_ = false;
    TDomainRecord pending_;
    std::size_t cursor_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    std::uint64_t generation_ = 1;

    // Kept values, by record id, one store per TKeptValues asked for.
    struct TKeptStore {
        const TKeptValues* values;
        std::uint64_t version;
        std::vector<std::uint64_t> data;
    };
    mutable std::vector<TKeptStore> kept_;
    mutable bool keeping_ = false;  // kept values are being computed

    std::vector<ITableObserver*> observers_;
    int disableCount_ = 0;
    bool dataChangedWhileDisabled_ = false;
    bool cursorMovedWhileDisabled_ = false;
};

// The bound views wait while a run reads or rebuilds the table and hear once at the end;
// released on every path.
class TControlsSuspended {
public:
    explicit TControlsSuspended(TDomainTable& table) : table_(table) { table_.DisableControls(); }
    ~TControlsSuspended() { table_.EnableControls(); }
    TControlsSuspended(const TControlsSuspended&) = delete;
    TControlsSuspended& operator=(const TControlsSuspended&) = delete;

private:
    TDomainTable& table_;
};

}  // namespace norvale
