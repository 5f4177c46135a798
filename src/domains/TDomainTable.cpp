#include "domains/TDomainTable.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "util/ENorvaleError.h"
#include "util/TAscii.h"
#include "util/TShortBytes.h"

namespace norvale {

namespace {
constexpr std::uint8_t kNoCode = TTextDictionary::kNoCode;
static_assert(kDomWidth <= TTextDictionary::kMaxLength &&
                  kExDateWidth <= TTextDictionary::kMaxLength,
              "an extension or a date as stored always fits a dictionary's text");

// The first eight folded bytes as a big-endian number: comparing two keys compares
// those prefixes exactly as CompareFolded would (missing bytes count as 0, which is
// below every byte: a stored text holds no zero byte, and a tie is settled by the
// bytes that follow).
inline std::uint64_t PrefixKey(std::string_view s) {
    // All eight bytes at once, the way FoldAscii does each: a byte below 0x80 whose low
    // seven bits lie in 'A'..'Z' gains 0x20.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t word = LoadUpTo8(s);
    const std::uint64_t low = word & ~kHigh;
    const std::uint64_t atLeastA = low + kOnes * (0x80 - 'A');
    const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
    word |= (atLeastA & ~pastZ & ~word & kHigh) >> 2;
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

// The key of the eight bytes of s from 8 * depth on.
inline std::uint64_t PrefixKeyAt(std::string_view s, std::size_t depth) {
    const std::size_t from = depth * 8;
    return PrefixKey(s.size() > from ? s.substr(from) : std::string_view());
}

// Sort scratch is left uninitialized: every element is written before it is read.
template <class T>
using TScratch = std::unique_ptr<T[]>;

template <class T>
TScratch<T> AllocScratch(std::size_t count) {
    return std::make_unique_for_overwrite<T[]>(count);
}

// out with count elements whose values do not matter, without copying what it held.
template <class T>
void ResizeForOverwrite(std::vector<T>& out, std::size_t count) {
    if (count > out.capacity()) {
        out.clear();
        out.shrink_to_fit();
        out.reserve(count);
    }
    out.resize(count);
}

// A column with few distinct texts (extensions, dates) sorts by its distinct values:
// one pass in the order of addition numbers each record's value, the few values are
// sorted, and a counting pass puts the ids in place. Texts are read once, front to
// back, and nothing else moves but the ids.
//
// forEachLive(use) calls use(id) for every live id in ascending order until use returns
// false. Returns false, having written nothing, when the texts hold more than
// kMaxDistinct values; that shows within the first few thousand records of a column
// of names.
constexpr std::size_t kMaxDistinct = 4096;

template <class TTexts, class TForEachLive>
bool SortByDistinct(const TTexts& texts, const TForEachLive& forEachLive, std::size_t n,
                    std::uint32_t* out) {
    // A value is its folded text as keys of eight bytes; with no zero byte in a text,
    // equal keys mean equal texts, and comparing keys compares the texts. The first two
    // keys sit in the hash table, so that texts of up to 16 bytes never leave it.
    struct TValue {
        std::uint64_t key0 = 0, key1 = 0;
        std::uint32_t keyCount = 0;
        std::uint32_t number = 0;  // 1 + index in the order of first sight, 0: empty
        std::size_t more = 0;      // keys past the first two, in longKeys
    };
    constexpr std::size_t kSlots = 2 * kMaxDistinct;  // a power of two, half empty at most
    std::vector<TValue> table(kSlots);
    std::vector<std::uint64_t> longKeys;
    std::vector<std::uint32_t> slotOf;  // by number - 1
    std::vector<std::uint32_t> next;    // by number - 1: the count, then where ids go
    const auto numbers = AllocScratch<std::uint16_t>(n);
    std::uint64_t keys[(kDomainWidth + 7) / 8 + 2] = {};
    std::size_t i = 0;
    bool fits = true;
    forEachLive([&](std::uint32_t id) {
        const std::string_view text = texts.Text(id);
        const auto keyCount = static_cast<std::uint32_t>((text.size() + 7) / 8);
        keys[0] = PrefixKey(text);
        keys[1] = text.size() > 8 ? PrefixKey(text.substr(8)) : 0;
        std::uint64_t hash = (keys[0] ^ (keys[1] * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
        for (std::uint32_t c = 2; c < keyCount; ++c) {
            keys[c] = PrefixKey(text.substr(c * 8));
            hash = (hash ^ keys[c]) * 0x9E3779B97F4A7C15ull;
        }
        std::size_t at = (hash >> 40) & (kSlots - 1);
        for (;; at = (at + 1) & (kSlots - 1)) {
            const TValue& v = table[at];
            if (v.number == 0)
                break;
            if (v.key0 == keys[0] && v.key1 == keys[1] && v.keyCount == keyCount &&
                (keyCount <= 2 || std::equal(keys + 2, keys + keyCount, longKeys.begin() + v.more)))
                break;
        }
        TValue& v = table[at];
        if (v.number == 0) {
            if (slotOf.size() == kMaxDistinct) {
                fits = false;
                return false;
            }
            v = {keys[0], keys[1], keyCount, static_cast<std::uint32_t>(slotOf.size() + 1),
                 longKeys.size()};
            if (keyCount > 2)
                longKeys.insert(longKeys.end(), keys + 2, keys + keyCount);
            slotOf.push_back(static_cast<std::uint32_t>(at));
            next.push_back(0);
        }
        numbers[i++] = static_cast<std::uint16_t>(v.number - 1);
        ++next[v.number - 1];
        return true;
    });
    if (!fits)
        return false;
    std::vector<std::uint32_t> byOrder(slotOf.size());
    for (std::uint32_t v = 0; v < byOrder.size(); ++v) byOrder[v] = v;
    // Keys past a text's end count as zero, below every key of a text that goes on.
    const auto keyOf = [&](const TValue& v, std::uint32_t c) -> std::uint64_t {
        return c == 0 ? v.key0 : c == 1 ? v.key1 : c < v.keyCount ? longKeys[v.more + c - 2] : 0;
    };
    std::sort(byOrder.begin(), byOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        const TValue& x = table[slotOf[a]];
        const TValue& y = table[slotOf[b]];
        for (std::uint32_t c = 0; c < std::max({x.keyCount, y.keyCount, 2u}); ++c)
            if (keyOf(x, c) != keyOf(y, c))
                return keyOf(x, c) < keyOf(y, c);
        return false;
    });
    std::uint32_t sum = 0;
    for (std::uint32_t v : byOrder) {
        const std::uint32_t count = next[v];
        next[v] = sum;
        sum += count;
    }
    i = 0;
    forEachLive([&](std::uint32_t id) {
        out[next[numbers[i++]]++] = id;
        return true;
    });
    return true;
}

// Buckets smaller than this are sorted by insertion: a 256-way pass costs more.
constexpr std::size_t kSmallBucket = 64;

// Stable MSD radix sort of texts, given as (key, id) pairs in two arrays: the key is
// eight folded bytes of the id's text, and the ids arrive in ascending order, so a
// stable pass leaves equal texts in their order of addition. Each bucket jumps to
// the first byte in which its keys differ; a bucket of equal keys whose texts go on
// is keyed again on their next eight bytes. Texts lie all over memory, so they are
// read only to key such a bucket again or to settle ties within a small bucket.
//
// TTexts gives Text(id), and PrefetchSlot(id) and PrefetchText(id) to start the two
// dependent reads of a text early.
template <class TTexts>
class TTextRadix {
public:
    explicit TTextRadix(const TTexts& texts) : texts_(texts) {}

    // Sorts the n pairs in (k, id), with (sk, sid) as scratch of the same size. The
    // sorted ids end in id when resultHere, else in sid; the keys end anywhere.
    // depth: which eight bytes the keys hold; guess: the byte most likely to differ.
    void Sort(std::uint64_t* k, std::uint32_t* id, std::uint64_t* sk, std::uint32_t* sid,
              std::size_t n, bool resultHere, std::size_t depth, unsigned guess) const {
        if (n < kSmallBucket) {
            SortSmall(k, id, n, depth);
            if (!resultHere)
                std::copy(id, id + n, sid);
            return;
        }
        // The differing bits and the counts of the guessed byte in one read.
        std::uint32_t counts[256] = {};
        const std::uint64_t first = k[0];
        std::uint64_t diff = 0;
        const unsigned shift = 56 - 8 * guess;
        for (std::size_t i = 0; i < n; ++i) {
            diff |= k[i] ^ first;
            ++counts[(k[i] >> shift) & 0xff];
        }
        Split(k, id, sk, sid, n, resultHere, depth, guess, diff, counts);
    }

    // Sort once the keys have been read: diff is the OR of every key XOR the first,
    // counts the number of keys by their byte `counted` (0 the highest).
    void Split(std::uint64_t* k, std::uint32_t* id, std::uint64_t* sk, std::uint32_t* sid,
               std::size_t n, bool resultHere, std::size_t depth, unsigned counted,
               std::uint64_t diff, std::uint32_t* counts) const {
        if (diff == 0) {
            // A zero last byte ends every text here: they are equal, already in order.
            if ((k[0] & 0xff) == 0) {
                if (!resultHere)
                    std::copy(id, id + n, sid);
                return;
            }
            Rekey(k, id, n, depth + 1);
            Sort(k, id, sk, sid, n, resultHere, depth + 1, 0);
            return;
        }
        const auto byte = static_cast<unsigned>(std::countl_zero(diff)) / 8;
        const unsigned shift = 56 - 8 * byte;
        if (byte != counted) {
            std::fill(counts, counts + 256, 0u);
            for (std::size_t i = 0; i < n; ++i) ++counts[(k[i] >> shift) & 0xff];
        }
        // Counts become the buckets' starts; the scatter moves each to its end.
        std::uint32_t sum = 0;
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint32_t count = counts[b];
            counts[b] = sum;
            sum += count;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t at = counts[(k[i] >> shift) & 0xff]++;
            sk[at] = k[i];
            sid[at] = id[i];
        }
        // Each bucket now lies in the scratch, which is its own data; where its
        // result must end flips with it.
        const unsigned childGuess = std::min(byte + 1, 7u);
        std::size_t begin = 0;
        for (unsigned b = 0; b < 256; ++b) {
            const std::size_t end = counts[b];
            if (end - begin == 1 && resultHere) {
                id[begin] = sid[begin];
            } else if (end - begin > 1) {
                Sort(sk + begin, sid + begin, k + begin, id + begin, end - begin, !resultHere,
                     depth, childGuess);
            }
            begin = end;
        }
    }

private:
    void Rekey(std::uint64_t* k, const std::uint32_t* id, std::size_t n, std::size_t depth) const {
        // Each text is two dependent reads (slot, then text) that miss the caches:
        // start them well ahead, so that many are under way at once.
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < std::min(n, kAhead); ++i) texts_.PrefetchSlot(id[i]);
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                texts_.PrefetchSlot(id[i + kAhead]);
            if (i + kAhead / 2 < n)
                texts_.PrefetchText(id[i + kAhead / 2]);
            k[i] = PrefixKeyAt(texts_.Text(id[i]), depth);
        }
    }

    void SortSmall(std::uint64_t* k, std::uint32_t* id, std::size_t n, std::size_t depth) const {
        // Stable on the keys alone: the ids come in ascending order.
        for (std::size_t i = 1; i < n; ++i) {
            const std::uint64_t key = k[i];
            const std::uint32_t who = id[i];
            std::size_t j = i;
            for (; j > 0 && k[j - 1] > key; --j) {
                k[j] = k[j - 1];
                id[j] = id[j - 1];
            }
            k[j] = key;
            id[j] = who;
        }
        // Equal keys whose texts go on: few, so compare the rest of their texts.
        const std::size_t from = (depth + 1) * 8;
        for (std::size_t run = 0; run < n;) {
            std::size_t end = run + 1;
            while (end < n && k[end] == k[run]) ++end;
            if (end - run > 1 && (k[run] & 0xff) != 0) {
                std::sort(id + run, id + end, [this, from](std::uint32_t a, std::uint32_t b) {
                    const int c =
                        CompareFolded(texts_.Text(a).substr(from), texts_.Text(b).substr(from));
                    return c != 0 ? c < 0 : a < b;
                });
            }
            run = end;
        }
    }

    const TTexts& texts_;
};

// Runs compute(begin, end) over [from, to) in blocks that the threads take in turn.
// With progress, this thread calls it now and then while the others work; without,
// it works too. An error in any block stops the rest and travels on from here.
template <class TCompute>
void ComputeInParallel(std::size_t from, std::size_t to, std::size_t block, unsigned cores,
                       const TCompute& compute,
                       const std::function<void(std::size_t, std::size_t)>& progress) {
    const std::size_t blocks = (to - from + block - 1) / block;
    std::atomic<std::size_t> nextBlock{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr failure;
    unsigned running = 0;
    const auto work = [&] {
        try {
            for (std::size_t b; (b = nextBlock.fetch_add(1)) < blocks;) {
                const std::size_t begin = from + b * block;
                const std::size_t end = std::min(to, begin + block);
                compute(begin, end);
                done.fetch_add(end - begin, std::memory_order_relaxed);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!failure)
                failure = std::current_exception();
            nextBlock.store(blocks);
        }
    };
    std::vector<std::thread> threads;
    const unsigned helpers = progress ? cores : cores - 1;
    threads.reserve(helpers);
    try {
        for (unsigned t = 0; t < helpers; ++t) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ++running;
            }
            try {
                threads.emplace_back([&] {
                    work();
                    const std::lock_guard<std::mutex> lock(mutex);
                    --running;
                    finished.notify_all();
                });
            } catch (const std::system_error&) {
                // No more threads to be had: those that started share the work with
                // this one.
                const std::lock_guard<std::mutex> lock(mutex);
                --running;
                break;
            }
        }
        if (progress && !threads.empty()) {
            std::unique_lock<std::mutex> lock(mutex);
            while (running > 0) {
                finished.wait_for(lock, std::chrono::milliseconds(50));
                lock.unlock();
                progress(done.load(std::memory_order_relaxed), to - from);
                lock.lock();
            }
        } else {
            work();
        }
    } catch (...) {
        // The progress failed: the threads still read this frame.
        nextBlock.store(blocks);
        for (std::thread& t : threads) t.join();
        throw;
    }
    for (std::thread& t : threads) t.join();
    if (failure)
        std::rethrow_exception(failure);
}
}  // namespace

TDomainTable::TDomainTable() = default;
TDomainTable::~TDomainTable() = default;
TDomainTable::TDomainTable(TDomainTable&&) noexcept = default;
TDomainTable& TDomainTable::operator=(TDomainTable&&) noexcept = default;

void TDomainTable::Open() {
    EmptyTable();
    active_ = true;
}

void TDomainTable::Close() {
    EmptyTable();
    active_ = false;
}

void TDomainTable::EmptyTable() {
    slots_.clear();
    slots_.shrink_to_fit();
    blocks_.clear();
    blockUsed_ = 0;
    closedBlockBytes_.clear();
    sizesFitByte_ = true;
    dictionaries_.reset();
    deletedCount_ = 0;
    editing_ = false;
    ContentReplaced();
    RebuildOrder();
    First();
    NotifyData();
}

void TDomainTable::Append() {
    pending_ = TDomainRecord{};
    editing_ = true;
}

void TDomainTable::SetText(TDomainField field, std::string_view text) {
    if (!editing_)
        throw ENorvaleError("Dataset not in edit or insert mode");
    const std::string stored(StoredText(field, text));
    switch (field) {
        case TDomainField::Domain:
            pending_.Domain = stored;
            break;
        case TDomainField::Dom:
            pending_.Dom = stored;
            break;
        case TDomainField::ExDate:
            pending_.ExDate = stored;
            break;
        case TDomainField::Size: {
            // Like a database field: the text must be a number.
            try {
                std::size_t used = 0;
                const long long v = std::stoll(stored, &used);
                if (used != stored.size() || v < INT32_MIN || v > INT32_MAX)
                    throw std::invalid_argument("");
                pending_.Size = static_cast<std::int32_t>(v);
            } catch (const std::exception&) {
                throw ENorvaleError("'" + stored + "' is not a valid integer value");
            }
            break;
        }
    }
}

void TDomainTable::SetFieldText(std::string_view fieldName, std::string_view text) {
    const auto field = FindDomainField(fieldName);
    if (!field)
        throw ENorvaleError("Field '" + std::string(fieldName) + "' not found");
    SetText(*field, text);
}

void TDomainTable::SetSize(std::int32_t size) {
    if (!editing_)
        throw ENorvaleError("Dataset not in edit or insert mode");
    pending_.Size = size;
}

void TDomainTable::Post() {
    if (!editing_)
        throw ENorvaleError("Dataset not in edit or insert mode");
    editing_ = false;
    AppendRecord(pending_.Domain, pending_.Dom, pending_.ExDate, pending_.Size);
}

void TDomainTable::Cancel() {
    editing_ = false;
}

namespace {
// Appends text at p. Names, extensions and dates are a few bytes long, where a call to
// memcpy costs more than the copy: up to 16 bytes are two loads that may overlap.
char* CopyShort(char* p, std::string_view text) {
    const char* s = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + n - 8, 8);
        std::memcpy(p, &head, 8);
        std::memcpy(p + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + n - 4, 4);
        std::memcpy(p, &head, 4);
        std::memcpy(p + n - 4, &tail, 4);
    } else if (n > 0 && n < 4) {
        p[0] = s[0];
        p[n / 2] = s[n / 2];
        p[n - 1] = s[n - 1];
    } else if (n > 16) {
        std::memcpy(p, s, n);
    }
    // An empty view may have no data at all; nothing is read from it.
    return p + n;
}
}  // namespace

void TDomainTable::AddSlot(std::string_view domain, std::string_view dom, std::string_view exDate,
                           std::int32_t size) {
    domain =
        domain.size() <= TTextDictionary::kMaxLength && !HasZeroByte(WordsOf(domain), domain.size())
            ? domain
            : StoredText(TDomainField::Domain, domain);
    if (!dictionaries_)
        dictionaries_ = std::make_unique<TDictionaries>();
    // An extension and a date are as short as a dictionary's texts: their words serve
    // both the check for a NUL and the look-up, unless they must be cut first.
    const auto codeOf = [](TTextDictionary& dictionary, TDomainField field,
                           std::string_view& text) {
        if (text.size() <= FieldWidth(field)) {
            const TShortWords words = WordsOf(text);
            if (!HasZeroByte(words, text.size()))
                return dictionary.CodeOf(words, text.size());
        }
        text = StoredText(field, text);
        return dictionary.CodeOf(text);
    };
    const std::uint8_t domCode = codeOf(dictionaries_->dom, TDomainField::Dom, dom);
    const std::uint8_t exDateCode = codeOf(dictionaries_->exDate, TDomainField::ExDate, exDate);
    std::size_t need = domain.size();
    if (domCode == kNoCode)
        need += 1 + dom.size();
    if (exDateCode == kNoCode)
        need += 1 + exDate.size();
    // Whatever may fail comes first, so that a failure leaves the blocks holding exactly
    // the texts of the records there are: the list files rely on that.
    if (StartsNewBlock(blocks_.empty(), blockUsed_, need)) {
        if (blocks_.size() == blocks_.capacity())
            blocks_.reserve(2 * blocks_.size() + 1);
        if (closedBlockBytes_.capacity() < blocks_.size())
            closedBlockBytes_.reserve(2 * blocks_.size());
        std::unique_ptr<char[], TFreeBlock> block(static_cast<char*>(std::malloc(kBlockSize)));
        if (!block)
            throw std::bad_alloc();
        if (!blocks_.empty())
            closedBlockBytes_.push_back(static_cast<std::uint32_t>(blockUsed_));
        blocks_.push_back(std::move(block));
        blockUsed_ = 0;
    }
    const std::uint64_t offset =
        (static_cast<std::uint64_t>(blocks_.size() - 1) << kBlockBits) | blockUsed_;
    slots_.push_back(
        TSlot{offset, static_cast<std::uint8_t>(domain.size()), domCode, exDateCode, 0, size});
    sizesFitByte_ = sizesFitByte_ && size >= 0 && size <= 255;
    char* p = CopyShort(blocks_.back().get() + blockUsed_, domain);
    for (const auto& [code, text] : {std::pair{domCode, dom}, std::pair{exDateCode, exDate}}) {
        if (code == kNoCode) {
            *p++ = static_cast<char>(text.size());
            p = CopyShort(p, text);
        }
    }
    blockUsed_ += need;
}

void TDomainTable::AppendRecord(std::string_view domain, std::string_view dom,
                                std::string_view exDate, std::int32_t size) {
    if (!active_)
        throw ENorvaleError("Cannot perform this operation on a closed dataset");
    if (slots_.size() >= 0xFFFFFFF0u)
        throw ENorvaleError("The list cannot hold more records.");
    AddSlot(domain, dom, exDate, size);
    const auto id = static_cast<TRecordId>(slots_.size() - 1);
    // The cursor goes to the posted record when the table yields it: unsorted and
    // unfiltered (a list being built), that is the last row.
    std::size_t row = id;
    if (materialized_) {
        PlaceNewRecord(id);
        row = RowOfRecord(id);
    }
    if (row != npos) {
        cursor_ = row;
        eof_ = bof_ = false;
    }
    NotifyData();
    if (AfterPost)
        AfterPost(*this);
}

void TDomainTable::PlaceNewRecord(TRecordId id) {
    if (!materialized_)
        return;
    if (sortColumn_) {
        const auto less = [this](TRecordId a, TRecordId b) { return Less(a, b); };
        sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), id, less), id);
        if (filter_ && filter_(*this, id))
            order_.insert(std::upper_bound(order_.begin(), order_.end(), id, less), id);
    } else if (!filter_ || filter_(*this, id)) {
        order_.push_back(id);
    }
}

std::size_t TDomainTable::RecordCount() const {
    return materialized_ ? Rows().size() : slots_.size();
}

void TDomainTable::First() {
    cursor_ = 0;
    bof_ = true;
    eof_ = RecordCount() == 0;
    NotifyCursor();
}

void TDomainTable::Last() {
    const std::size_t n = RecordCount();
    cursor_ = n ? n - 1 : 0;
    eof_ = true;
    bof_ = n == 0;
    NotifyCursor();
}

void TDomainTable::Next() {
    if (cursor_ + 1 < RecordCount()) {
        ++cursor_;
        bof_ = false;
        eof_ = false;
        NotifyCursor();
    } else {
        eof_ = true;
    }
}

void TDomainTable::Prior() {
    if (cursor_ > 0 && RecordCount() > 0) {
        --cursor_;
        eof_ = false;
        bof_ = false;
        NotifyCursor();
    } else {
        bof_ = true;
    }
}

std::size_t TDomainTable::RecNo() const {
    return RecordCount() == 0 ? npos : cursor_;
}

void TDomainTable::MoveTo(std::size_t row) {
    const std::size_t n = RecordCount();
    if (n == 0) {
        First();
        return;
    }
    cursor_ = std::min(row, n - 1);
    bof_ = cursor_ == 0;
    eof_ = false;
    NotifyCursor();
}

void TDomainTable::ClampCursor() {
    const std::size_t n = RecordCount();
    if (n == 0) {
        cursor_ = 0;
        eof_ = bof_ = true;
    } else if (cursor_ >= n) {
        cursor_ = n - 1;
    }
}

TDomainTable::TRecordId TDomainTable::RecordAtRow(std::size_t row) const {
    return materialized_ ? Rows().at(row) : static_cast<TRecordId>(row);
}

std::size_t TDomainTable::RowOfRecord(TRecordId id) const {
    if (id >= slots_.size() || slots_[id].deleted)
        return npos;
    if (!materialized_)
        return id;
    const auto& rows = Rows();
    const auto it = sortColumn_
                        ? std::lower_bound(rows.begin(), rows.end(), id,
                                           [this](TRecordId a, TRecordId b) { return Less(a, b); })
                        : std::lower_bound(rows.begin(), rows.end(), id);
    return (it != rows.end() && *it == id) ? static_cast<std::size_t>(it - rows.begin()) : npos;
}

const char* TDomainTable::TextPointer(std::uint64_t offset) const {
    return blocks_[offset >> kBlockBits].get() + (offset & (kBlockSize - 1));
}

namespace {
// A text kept beside its record: a length byte, then the bytes.
std::string_view InlineText(const char* p) {
    return {p + 1, static_cast<unsigned char>(*p)};
}
}  // namespace

std::string_view TDomainTable::TextIn(const TSlot& s, TDomainField field) const {
    switch (field) {
        case TDomainField::Domain:
            return {TextPointer(s.offset), s.domainLength};
        case TDomainField::Dom:
            if (s.domCode != kNoCode)
                return dictionaries_->dom.Text(s.domCode);
            return InlineText(TextPointer(s.offset) + s.domainLength);
        default: {
            if (s.exDateCode != kNoCode)
                return dictionaries_->exDate.Text(s.exDateCode);
            const char* p = TextPointer(s.offset) + s.domainLength;
            if (s.domCode == kNoCode)
                p += 1 + static_cast<unsigned char>(*p);
            return InlineText(p);
        }
    }
}

std::size_t TDomainTable::BlockBytesOf(const TSlot& s) const {
    std::size_t bytes = s.domainLength;
    for (const std::uint8_t code : {s.domCode, s.exDateCode})
        if (code == kNoCode)
            bytes += 1 + static_cast<unsigned char>(TextPointer(s.offset)[bytes]);
    return bytes;
}

TDomainRecordView TDomainTable::ViewIn(const TSlot& s) const {
    // One look-up of the block serves every text kept there.
    const char* p = TextPointer(s.offset);
    TDomainRecordView view{{p, s.domainLength}, {}, {}, s.size};
    p += s.domainLength;
    if (s.domCode != kNoCode) {
        view.Dom = dictionaries_->dom.Text(s.domCode);
    } else {
        view.Dom = InlineText(p);
        p += 1 + view.Dom.size();
    }
    view.ExDate =
        s.exDateCode != kNoCode ? dictionaries_->exDate.Text(s.exDateCode) : InlineText(p);
    return view;
}

std::string_view TDomainTable::TextOf(TRecordId id, TDomainField field) const {
    const TSlot& s = slots_.at(id);
    if (field == TDomainField::Size)
        throw ENorvaleError("The field Size is not a text field");
    return TextIn(s, field);
}

std::int32_t TDomainTable::SizeOf(TRecordId id) const {
    return slots_.at(id).size;
}

TDomainRecordView TDomainTable::ViewOf(TRecordId id) const {
    return ViewIn(slots_.at(id));
}

TDomainRecord TDomainTable::RecordOf(TRecordId id) const {
    return TDomainRecord{std::string(TextOf(id, TDomainField::Domain)),
                         std::string(TextOf(id, TDomainField::Dom)),
                         std::string(TextOf(id, TDomainField::ExDate)), SizeOf(id)};
}

std::string_view TDomainTable::Text(TDomainField field) const {
    if (RecordCount() == 0)
        throw ENorvaleError("The list holds no record");
    return TextOf(RecordAtRow(cursor_), field);
}

std::string_view TDomainTable::FieldText(std::string_view fieldName) const {
    const auto field = FindDomainField(fieldName);
    if (!field)
        throw ENorvaleError("Field '" + std::string(fieldName) + "' not found");
    if (*field == TDomainField::Size)
        throw ENorvaleError("The field Size is not a text field");
    return Text(*field);
}

std::int32_t TDomainTable::Size() const {
    if (RecordCount() == 0)
        throw ENorvaleError("The list holds no record");
    return SizeOf(RecordAtRow(cursor_));
}

TDomainRecord TDomainTable::CurrentRecord() const {
    if (RecordCount() == 0)
        throw ENorvaleError("The list holds no record");
    return RecordOf(RecordAtRow(cursor_));
}

TDomainTable::TBookmark TDomainTable::GetBookmark() const {
    if (RecordCount() == 0)
        return {};
    return TBookmark{RecordAtRow(cursor_), generation_, true};
}

bool TDomainTable::BookmarkValid(const TBookmark& bookmark) const {
    return bookmark.valid && bookmark.generation == generation_ && RowOfRecord(bookmark.id) != npos;
}

void TDomainTable::GotoBookmark(const TBookmark& bookmark) {
    if (!BookmarkValid(bookmark))
        throw ENorvaleError("Record not found");
    MoveTo(RowOfRecord(bookmark.id));
}

int TDomainTable::CompareValues(TRecordId a, TRecordId b) const {
    if (!RadixSorted())
        return CompareComputed(a, b);
    if (*sortField_ == TDomainField::Size) {
        const std::int32_t x = slots_[a].size, y = slots_[b].size;
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    return CompareFolded(TextOf(a, *sortField_), TextOf(b, *sortField_));
}

bool TDomainTable::Less(TRecordId a, TRecordId b) const {
    const int c = CompareValues(a, b);
    if (c != 0)
        return sortOrder_ == TSortOrder::Descending ? c > 0 : c < 0;
    return a < b;
}

void TDomainTable::SortLive(TDomainField field, std::vector<TRecordId>& out) const {
    if (field == TDomainField::Size) {
        SortLiveBySize(out);
        return;
    }
    const std::size_t n = TotalRecordCount();
    ResizeForOverwrite(out, n);
    if (n == 0)
        return;
    struct TTexts {
        const TDomainTable& table;
        TDomainField field;
        std::string_view Text(TRecordId id) const { return table.TextIn(table.slots_[id], field); }
        void PrefetchSlot(TRecordId id) const { __builtin_prefetch(&table.slots_[id]); }
        void PrefetchText(TRecordId id) const { __builtin_prefetch(Text(id).data()); }
    } texts{*this, field};
    const auto forEachLive = [this](auto&& use) {
        for (TRecordId id = 0; id < slots_.size(); ++id)
            if ((deletedCount_ == 0 || !slots_[id].deleted) && !use(id))
                return;
    };
    if (SortByDistinct(texts, forEachLive, n, out.data()))
        return;

    const TTextRadix<TTexts> radix(texts);
    // The top level reads the texts in their order of addition, front to back: once to
    // count, once to scatter the keys straight into their buckets, with the ids into
    // out. Each bucket is then sorted in place with scratch of its own size only, so a
    // sort of millions needs little fresh memory beside its keys.
    const auto forEachKey = [this, &texts](auto&& use) {
        for (TRecordId id = 0; id < slots_.size(); ++id)
            if (!slots_[id].deleted)
                use(id, PrefixKey(texts.Text(id)));
    };
    std::uint32_t counts[256] = {};
    std::uint64_t first = 0, diff = 0;
    bool any = false;
    forEachKey([&](TRecordId, std::uint64_t key) {
        if (!any)
            first = key, any = true;
        diff |= key ^ first;
        ++counts[key >> 56];
    });
    if (diff == 0) {
        std::size_t i = 0;
        forEachKey([&](TRecordId id, std::uint64_t) { out[i++] = id; });
        if ((first & 0xff) == 0)
            return;  // every text the same
        const auto keys = AllocScratch<std::uint64_t>(n);
        const auto keysAside = AllocScratch<std::uint64_t>(n);
        const auto idsAside = AllocScratch<TRecordId>(n);
        for (i = 0; i < n; ++i) keys[i] = PrefixKeyAt(texts.Text(out[i]), 1);
        radix.Sort(keys.get(), out.data(), keysAside.get(), idsAside.get(), n, true, 1, 0);
        return;
    }
    const auto byte = static_cast<unsigned>(std::countl_zero(diff)) / 8;
    const unsigned shift = 56 - 8 * byte;
    if (byte != 0) {
        std::fill(std::begin(counts), std::end(counts), 0u);
        forEachKey([&](TRecordId, std::uint64_t key) { ++counts[(key >> shift) & 0xff]; });
    }
    std::uint32_t next[256];
    std::uint32_t sum = 0, largest = 0;
    for (unsigned b = 0; b < 256; ++b) {
        next[b] = sum;
        sum += counts[b];
        largest = std::max(largest, counts[b]);
    }
    const auto keys = AllocScratch<std::uint64_t>(n);
    forEachKey([&](TRecordId id, std::uint64_t key) {
        const std::uint32_t at = next[(key >> shift) & 0xff]++;
        keys[at] = key;
        out[at] = id;
    });
    const auto keysAside = AllocScratch<std::uint64_t>(largest);
    const auto idsAside = AllocScratch<TRecordId>(largest);
    std::size_t begin = 0;
    for (unsigned b = 0; b < 256; ++b) {
        const std::size_t end = next[b];
        if (end - begin > 1)
            radix.Sort(keys.get() + begin, out.data() + begin, keysAside.get(), idsAside.get(),
                       end - begin, true, 0, std::min(byte + 1, 7u));
        begin = end;
    }
}

// Least significant byte first over the bytes in which the sizes differ (usually one),
// each pass a stable counting scatter. The first pass reads the slots, the last writes
// bare ids into out; passes between carry the size and the id in one number.
void TDomainTable::SortLiveBySize(std::vector<TRecordId>& out) const {
    const std::size_t n = TotalRecordCount();
    ResizeForOverwrite(out, n);
    if (n == 0)
        return;
    // Sign bit flipped, the number orders as an unsigned key.
    const auto keyOf = [](std::int32_t size) {
        return static_cast<std::uint32_t>(size) ^ 0x80000000u;
    };
    // Only the low byte is counted at first: the high bytes of sizes are nearly all
    // equal, and counting them would make every record wait for the one before it to
    // finish adding to the same counter.
    std::uint32_t counts[4][256] = {};
    std::uint32_t first = 0, diff = 0;
    bool any = false;
    for (const TSlot& s : slots_) {
        if (s.deleted)
            continue;
        const std::uint32_t key = keyOf(s.size);
        if (!any)
            first = key, any = true;
        diff |= key ^ first;
        ++counts[0][key & 0xff];
    }
    if (diff > 0xff) {
        for (const TSlot& s : slots_) {
            if (s.deleted)
                continue;
            const std::uint32_t key = keyOf(s.size);
            for (unsigned b = 1; b < 4; ++b) ++counts[b][(key >> (8 * b)) & 0xff];
        }
    }
    unsigned passes[4];
    unsigned passCount = 0;
    for (unsigned b = 0; b < 4; ++b)
        if ((diff >> (8 * b)) & 0xff)
            passes[passCount++] = b;
    if (passCount == 0) {
        std::size_t i = 0;
        for (TRecordId id = 0; id < slots_.size(); ++id)
            if (!slots_[id].deleted)
                out[i++] = id;
        return;
    }
    TScratch<std::uint64_t> packed[2];
    if (passCount > 1)
        packed[0] = AllocScratch<std::uint64_t>(n);
    if (passCount > 2)
        packed[1] = AllocScratch<std::uint64_t>(n);
    for (unsigned p = 0; p < passCount; ++p) {
        const unsigned shift = 8 * passes[p];
        std::uint32_t next[256];
        std::uint32_t sum = 0;
        for (unsigned b = 0; b < 256; ++b) {
            next[b] = sum;
            sum += counts[passes[p]][b];
        }
        const bool last = p + 1 == passCount;
        std::uint64_t* to = last ? nullptr : packed[p % 2].get();
        const auto put = [&](std::uint64_t v) {
            const std::uint32_t at = next[(v >> (32 + shift)) & 0xff]++;
            if (last) {
                out[at] = static_cast<TRecordId>(v);
            } else {
                to[at] = v;
            }
        };
        if (p == 0) {
            for (TRecordId id = 0; id < slots_.size(); ++id)
                if (!slots_[id].deleted)
                    put(std::uint64_t(keyOf(slots_[id].size)) << 32 | id);
        } else {
            const std::uint64_t* from = packed[(p - 1) % 2].get();
            for (std::size_t i = 0; i < n; ++i) put(from[i]);
        }
    }
}

int TDomainTable::CompareComputed(TRecordId a, TRecordId b) const {
    const TColumn& column = *sortColumn_;
    if (column.SortKey == TSortKey::Number) {
        const std::int64_t x = column.NumberOf(*this, a);
        const std::int64_t y = column.NumberOf(*this, b);
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    std::string x, y;
    return CompareTexts(column.SortKey, column.TextOf(*this, a, x), column.TextOf(*this, b, y));
}

// Each record's day as a 32-bit key (any other text above every day), then stable
// counting passes of 16 bits over key and id packed in one number, skipping a pass whose
// digit every key shares: a list spans a few days, so usually one pass. The texts that
// are no dates, at the end, are then put in text order.
void TDomainTable::SortLiveByDate(const TColumn& column, std::vector<TRecordId>& out) const {
    const std::size_t n = TotalRecordCount();
    ResizeForOverwrite(out, n);
    if (n == 0)
        return;
    constexpr std::uint32_t kNotADate = 0xFFFFFFFFu;
    auto packed = AllocScratch<std::uint64_t>(n);
    std::string scratch;
    std::uint32_t first = 0, diff = 0;
    std::size_t i = 0, texts = 0;
    for (TRecordId id = 0; id < slots_.size(); ++id) {
        if (slots_[id].deleted)
            continue;
        const auto day = DateKey(column.TextOf(*this, id, scratch));
        const std::uint32_t key = day ? *day : kNotADate;
        texts += day ? 0 : 1;
        if (i == 0)
            first = key;
        diff |= key ^ first;
        packed[i++] = std::uint64_t(key) << 32 | id;
    }
    TScratch<std::uint64_t> aside;
    for (const unsigned digit : {0u, 16u}) {
        if (((diff >> digit) & 0xFFFF) == 0)
            continue;
        if (!aside)
            aside = AllocScratch<std::uint64_t>(n);
        const unsigned shift = 32 + digit;
        std::vector<std::uint32_t> next(0x10001, 0);
        for (std::size_t k = 0; k < n; ++k) ++next[((packed[k] >> shift) & 0xFFFF) + 1];
        for (std::size_t d = 1; d < next.size(); ++d) next[d] += next[d - 1];
        for (std::size_t k = 0; k < n; ++k)
            aside[next[(packed[k] >> shift) & 0xFFFF]++] = packed[k];
        std::swap(packed, aside);
    }
    for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<TRecordId>(packed[k]);
    if (texts > 1) {
        std::string x, y;
        std::stable_sort(out.end() - static_cast<std::ptrdiff_t>(texts), out.end(),
                         [&](TRecordId a, TRecordId b) {
                             return CompareFolded(column.TextOf(*this, a, x),
                                                  column.TextOf(*this, b, y)) < 0;
                         });
    }
}

// Each record's value is computed once, then the ids are sorted by value and id, which
// is the stable order. Values that are texts go side by side into one buffer.
void TDomainTable::SortLiveComputed(const TColumn& column, std::vector<TRecordId>& out) const {
    const std::size_t n = TotalRecordCount();
    ResizeForOverwrite(out, n);
    if (n == 0)
        return;
    if (column.SortKey == TSortKey::Number) {
        // Numbers within a small range (a score, a word count) go straight to their
        // place by counting; the ids arrive in ascending order, so equal values keep it.
        std::int64_t low = 0, high = 0;
        bool any = false;
        for (TRecordId id = 0; id < slots_.size(); ++id) {
            if (slots_[id].deleted)
                continue;
            const std::int64_t v = column.NumberOf(*this, id);
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
        constexpr std::uint64_t kMaxCounted = 1 << 16;
        if (static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) < kMaxCounted) {
            std::vector<std::uint32_t> next(static_cast<std::size_t>(high - low) + 2, 0);
            for (TRecordId id = 0; id < slots_.size(); ++id)
                if (!slots_[id].deleted)
                    ++next[static_cast<std::size_t>(column.NumberOf(*this, id) - low) + 1];
            for (std::size_t v = 1; v < next.size(); ++v) next[v] += next[v - 1];
            for (TRecordId id = 0; id < slots_.size(); ++id)
                if (!slots_[id].deleted)
                    out[next[static_cast<std::size_t>(column.NumberOf(*this, id) - low)]++] = id;
            return;
        }
        std::vector<std::pair<std::int64_t, TRecordId>> keyed;
        keyed.reserve(n);
        for (TRecordId id = 0; id < slots_.size(); ++id)
            if (!slots_[id].deleted)
                keyed.emplace_back(column.NumberOf(*this, id), id);
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < n; ++i) out[i] = keyed[i].second;
        return;
    }
    std::string texts;
    std::vector<std::size_t> ends(slots_.size() + 1, 0);  // by id + 1; a deleted id adds nothing
    for (TRecordId id = 0; id < slots_.size(); ++id) {
        if (!slots_[id].deleted)
            column.AppendTextOf(*this, id, texts);
        ends[id + 1] = texts.size();
    }
    const auto text = [&](TRecordId id) {
        return std::string_view(texts).substr(ends[id], ends[id + 1] - ends[id]);
    };
    // Most comparisons are settled by the first eight folded bytes, kept beside the id
    // so that the sort seldom reads the texts themselves.
    struct TKeyed {
        std::uint64_t prefix;
        TRecordId id;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(n);
    for (TRecordId id = 0; id < slots_.size(); ++id)
        if (!slots_[id].deleted)
            keyed.push_back({PrefixKey(text(id)), id});
    std::sort(keyed.begin(), keyed.end(), [&](const TKeyed& a, const TKeyed& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int c = CompareFolded(text(a.id), text(b.id));
        return c != 0 ? c < 0 : a.id < b.id;
    });
    for (std::size_t i = 0; i < n; ++i) out[i] = keyed[i].id;
}

std::vector<std::uint64_t> TDomainTable::FilterBits() const {
    std::vector<std::uint64_t> bits((slots_.size() + 63) / 64);
    for (TRecordId id = 0; id < slots_.size(); ++id)
        if (!slots_[id].deleted && filter_(*this, id))
            bits[id / 64] |= std::uint64_t(1) << (id % 64);
    return bits;
}

void TDomainTable::RebuildOrder(bool keepSort) {
    if (!keepSort || !sortColumn_)
        sortedValid_ = false;
    order_.clear();
    const bool needed = sortColumn_ || filter_ || deletedCount_ > 0;
    materialized_ = needed;
    if (!sortColumn_) {
        sorted_.clear();
        sorted_.shrink_to_fit();
    }
    if (sortColumn_ && !sortedValid_) {
        if (RadixSorted())
            SortLive(*sortField_, sorted_);
        else if (sortColumn_->SortKey == TSortKey::Date)
            SortLiveByDate(*sortColumn_, sorted_);
        else
            SortLiveComputed(*sortColumn_, sorted_);
        if (sortOrder_ == TSortOrder::Descending)
            ReverseKeepingTies(sorted_);
        sortedValid_ = true;
    }
    if (sortColumn_ && filter_) {
        // The filter reads the records in their order of addition, not at random in
        // the order of the sort; the sort then only looks up one bit per record.
        const auto bits = FilterBits();
        std::size_t count = 0;
        for (std::uint64_t word : bits) count += static_cast<std::size_t>(std::popcount(word));
        if (order_.capacity() > 2 * count)
            order_.shrink_to_fit();
        order_.reserve(count);
        for (TRecordId id : sorted_)
            if ((bits[id / 64] >> (id % 64)) & 1)
                order_.push_back(id);
    } else if (!sortColumn_ && needed) {
        for (TRecordId id = 0; id < slots_.size(); ++id)
            if (!slots_[id].deleted && (!filter_ || filter_(*this, id)))
                order_.push_back(id);
    }
    if (order_.capacity() > 2 * order_.size())
        order_.shrink_to_fit();
    ClampCursor();
}

// The ascending order turned round: equal values are back in their order of addition.
void TDomainTable::ReverseKeepingTies(std::vector<TRecordId>& ids) const {
    std::reverse(ids.begin(), ids.end());
    std::size_t begin = 0;
    while (begin < ids.size()) {
        std::size_t end = begin + 1;
        while (end < ids.size() && CompareValues(ids[end - 1], ids[end]) == 0) ++end;
        std::reverse(ids.begin() + static_cast<std::ptrdiff_t>(begin),
                     ids.begin() + static_cast<std::ptrdiff_t>(end));
        begin = end;
    }
}

void TDomainTable::ToggleSortOn(const TColumn& column) {
    const bool ascendingNow =
        sortColumn_ && *sortColumn_ == column && sortOrder_ == TSortOrder::Ascending;
    SortOn(column, ascendingNow ? TSortOrder::Descending : TSortOrder::Ascending);
}

void TDomainTable::SortOn(const TColumn& column, TSortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    sortField_.reset();
    if (column.Source.Kind == TValueSource::TKind::Field)
        sortField_ = column.Source.Field;
    RebuildOrder();
    First();
    NotifyData();
}

void TDomainTable::ClearSort() {
    sortColumn_.reset();
    sortOrder_ = TSortOrder::Ascending;
    sortField_.reset();
    RebuildOrder();
    First();
    NotifyData();
}

void TDomainTable::SetFilter(TFilter filter) {
    filter_ = std::move(filter);
    RebuildOrder(true);
    First();
    NotifyData();
}

void TDomainTable::ClearFilter() {
    if (!filter_)
        return;
    filter_ = nullptr;
    RebuildOrder(true);
    First();
    NotifyData();
}

void TDomainTable::Delete() {
    if (RecordCount() == 0)
        throw ENorvaleError("Cannot perform this operation on an empty dataset");
    const TRecordId id = RecordAtRow(cursor_);
    slots_[id].deleted = 1;
    ++deletedCount_;
    if (materialized_) {
        if (sortColumn_ && filter_) {
            const auto less = [this](TRecordId a, TRecordId b) { return Less(a, b); };
            const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), id, less);
            if (it != sorted_.end() && *it == id)
                sorted_.erase(it);
        }
        auto& rows = sortColumn_ && !filter_ ? sorted_ : order_;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(cursor_));
    } else {
        RebuildOrder();
    }
    ClampCursor();
    NotifyData();
}

void TDomainTable::Compact() {
    editing_ = false;
    if (deletedCount_ > 0) {
        TDomainTable fresh;
        fresh.active_ = true;
        fresh.Reserve(TotalRecordCount());
        for (TRecordId id = 0; id < slots_.size(); ++id) {
            if (slots_[id].deleted)
                continue;
            fresh.AddSlot(TextOf(id, TDomainField::Domain), TextOf(id, TDomainField::Dom),
                          TextOf(id, TDomainField::ExDate), slots_[id].size);
        }
        slots_ = std::move(fresh.slots_);
        blocks_ = std::move(fresh.blocks_);
        blockUsed_ = fresh.blockUsed_;
        closedBlockBytes_ = std::move(fresh.closedBlockBytes_);
        sizesFitByte_ = fresh.sizesFitByte_;
        dictionaries_ = std::move(fresh.dictionaries_);
        deletedCount_ = 0;
        ContentReplaced();
        RebuildOrder();
        NotifyData();
    }
    First();
}

void TDomainTable::ReplaceContent(TDomainTable&& other) {
    slots_ = std::move(other.slots_);
    blocks_ = std::move(other.blocks_);
    blockUsed_ = other.blockUsed_;
    closedBlockBytes_ = std::move(other.closedBlockBytes_);
    sizesFitByte_ = other.sizesFitByte_;
    dictionaries_ = std::move(other.dictionaries_);
    deletedCount_ = other.deletedCount_;
    other.slots_.clear();
    other.blocks_.clear();
    other.blockUsed_ = 0;
    other.closedBlockBytes_.clear();
    other.sizesFitByte_ = true;
    other.deletedCount_ = 0;
    other.RebuildOrder();
    active_ = true;
    editing_ = false;
    ContentReplaced();
    RebuildOrder();
    First();
    NotifyData();
}

void TDomainTable::ContentReplaced() {
    ++generation_;
    kept_.clear();
    kept_.shrink_to_fit();
}

TDomainTable::TKeptStore* TDomainTable::ReadyKept(const TKeptValues& values) const {
    for (TKeptStore& store : kept_)
        if (store.values == &values)
            return store.version == values.Version() && store.data.size() == slots_.size()
                       ? &store
                       : nullptr;
    return nullptr;
}

bool TDomainTable::KeptReady(const TKeptValues& values) const {
    return ReadyKept(values) != nullptr;
}

std::uint64_t TDomainTable::KeptValue(const TKeptValues& values, TRecordId id) const {
    for (const TKeptStore& store : kept_)
        if (store.values == &values && id < store.data.size() && store.version == values.Version())
            return store.data[id];
    if (id >= slots_.size())
        throw ENorvaleError("List index out of bounds (" + std::to_string(id) + ")");
    // Asked while the values are being computed (a window drawing while the progress is
    // shown): this one value, without keeping it.
    if (keeping_)
        return values.Compute(ViewOf(id));
    return Keep(values, {}).data[id];
}

void TDomainTable::PrepareKept(const TKeptValues& values, const TKeptProgress& progress) const {
    if (!ReadyKept(values) && !keeping_)
        Keep(values, progress);
}

// The values of the records that have none yet (all of them when the version changed),
// in blocks that every core takes in turn. Each value depends on its record alone, so
// the result is the same whatever thread computes it. They are made aside and kept
// once complete, so that whatever is asked meanwhile never reads a half-made value.
TDomainTable::TKeptStore& TDomainTable::Keep(const TKeptValues& values,
                                             const TKeptProgress& progress) const {
    const std::uint64_t version = values.Version();
    std::size_t from = 0;
    for (const TKeptStore& store : kept_)
        if (store.values == &values && store.version == version)
            from = store.data.size();
    const std::size_t total = slots_.size();
    std::vector<std::uint64_t> fresh(total - from);
    std::uint64_t* out = fresh.data();
    const auto compute = [this, &values, out, from](std::size_t begin, std::size_t end) {
        for (std::size_t id = begin; id < end; ++id) {
            out[id - from] = values.Compute(ViewIn(slots_[id]));
        }
    };
    // A few records, or records posted one by one, are not worth a thread.
    constexpr std::size_t kBlock = 16384;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (total - from <= kBlock || cores == 1) {
        compute(from, total);
    } else {
        keeping_ = true;
        struct TDone {
            bool& flag;
            ~TDone() { flag = false; }
        } done{keeping_};
        ComputeInParallel(from, total, kBlock, cores, compute, progress);
    }

    TKeptStore* store = nullptr;
    for (TKeptStore& s : kept_)
        if (s.values == &values)
            store = &s;
    if (!store)
        store = &kept_.emplace_back(TKeptStore{&values, version, {}});
    if (from == 0) {
        store->data = std::move(fresh);
    } else {
        store->data.reserve(total);
        store->data.insert(store->data.end(), fresh.begin(), fresh.end());
    }
    store->version = version;
    return *store;
}

void TDomainTable::ComputedValuesChanged() {
    if ((sortColumn_ && !sortField_) || filter_) {
        RebuildOrder();
        ClampCursor();
    }
    NotifyData();
}

void TDomainTable::AddObserver(ITableObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TDomainTable::RemoveObserver(ITableObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TDomainTable::DisableControls() {
    ++disableCount_;
}

void TDomainTable::EnableControls() {
    if (disableCount_ == 0)
        return;
    if (--disableCount_ > 0)
        return;
    const bool data = dataChangedWhileDisabled_;
    const bool cursor = cursorMovedWhileDisabled_;
    dataChangedWhileDisabled_ = cursorMovedWhileDisabled_ = false;
    if (data)
        NotifyData();
    if (cursor || data)
        NotifyCursor();
}

void TDomainTable::NotifyData() {
    if (disableCount_ > 0) {
        dataChangedWhileDisabled_ = true;
        return;
    }
    if (observers_.empty())
        return;  // a table built aside: each of its million appends passes here
    const auto observers = observers_;
    for (ITableObserver* o : observers) o->TableDataChanged(*this);
}

void TDomainTable::NotifyCursor() {
    if (disableCount_ > 0) {
        cursorMovedWhileDisabled_ = true;
        return;
    }
    const auto observers = observers_;
    for (ITableObserver* o : observers) o->TableCursorMoved(*this);
}

std::size_t TDomainTable::MemoryBytes() const {
    std::size_t kept = 0;
    for (const TKeptStore& store : kept_) kept += store.data.capacity() * sizeof(std::uint64_t);
    return slots_.capacity() * sizeof(TSlot) + blocks_.size() * kBlockSize +
           (order_.capacity() + sorted_.capacity()) * sizeof(TRecordId) +
           blocks_.capacity() * sizeof(void*) + (dictionaries_ ? sizeof(TDictionaries) : 0) + kept;
}

std::size_t TDomainTable::RecordBytes() const {
    return slots_.size() * sizeof(TSlot) + blocks_.size() * kBlockSize;
}

void TDomainTable::Reserve(std::size_t records) {
    slots_.reserve(records);
}

}  // namespace norvale
