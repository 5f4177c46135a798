#include "update/TListArchive.h"

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "util/TFileIO.h"

namespace norvale {

namespace {
struct TZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string SizeText(std::uint64_t bytes) {
    if (bytes % (std::uint64_t(1) << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes % (std::uint64_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string MemberName(const std::string& path) {
    return std::string(kListMemberName) + " in \"" + path + "\"";
}

std::string TooLarge(const std::string& path, std::uint64_t maxBytes) {
    return MemberName(path) + " is larger than " + SizeText(maxBytes) +
           "; the list was not imported.";
}

// Fills buffer with up to capacity bytes of the text; 0 at its end. Throws on errors.
using TReadPiece = std::function<std::size_t(char* buffer, std::size_t capacity)>;

// Reads on a helper thread while this thread hands the pieces already read to sink:
// inflating and importing then take the time of the slower of the two, not of both.
// read and sink.Prepare run only on the helper thread, sink.Take only on this one. A few
// pieces of a MiB each are all the memory a text of any size needs.
bool ReadAhead(const TReadPiece& read, ITextSink& sink) {
    constexpr std::size_t kPieces = 4;
    constexpr std::size_t kPieceBytes = std::size_t(1) << 20;
    const std::unique_ptr<char[]> memory(new char[kPieces * kPieceBytes]);
    const auto piece = [&](std::size_t n) { return memory.get() + (n % kPieces) * kPieceBytes; };

    struct TShared {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t filled = 0;  // pieces read
        std::size_t taken = 0;   // pieces handed to sink
        std::array<std::size_t, kPieces> sizes{};
        bool ended = false;  // read returned 0 or threw
        bool stop = false;   // this thread wants no more
        std::exception_ptr error;
    } shared;

    std::thread reader([&] {
        std::unique_lock lock(shared.mutex);
        while (true) {
            shared.changed.wait(
                lock, [&] { return shared.stop || shared.filled - shared.taken < kPieces; });
            if (shared.stop)
                return;
            const std::size_t n = shared.filled;
            lock.unlock();
            std::size_t got = 0;
            std::exception_ptr error;
            try {
                got = read(piece(n), kPieceBytes);
            } catch (...) {
                error = std::current_exception();
            }
            if (!error && got > 0)
                sink.Prepare(std::string_view(piece(n), got));
            lock.lock();
            if (error || got == 0) {
                shared.error = error;
                shared.ended = true;
                shared.changed.notify_all();
                return;
            }
            shared.sizes[n % kPieces] = got;
            ++shared.filled;
            shared.changed.notify_all();
        }
    });
    // However this function is left (sink may throw), the reader stops and is joined
    // before the pieces and the source it reads go away.
    struct TJoin {
        TShared& shared;
        std::thread& reader;
        ~TJoin() {
            {
                const std::lock_guard lock(shared.mutex);
                shared.stop = true;
            }
            shared.changed.notify_all();
            reader.join();
        }
    } join{shared, reader};

    while (true) {
        std::unique_lock lock(shared.mutex);
        shared.changed.wait(lock, [&] { return shared.taken < shared.filled || shared.ended; });
        if (shared.error)
            std::rethrow_exception(shared.error);
        if (shared.taken == shared.filled)
            return true;
        const std::size_t n = shared.taken;
        const std::size_t size = shared.sizes[n % kPieces];
        lock.unlock();
        const bool more = sink.Take(std::string_view(piece(n), size));
        lock.lock();
        ++shared.taken;
        shared.changed.notify_all();
        if (!more)
            return false;
    }
}

// Inflates a deflated member from its raw compressed bytes with ISA-L, several times
// faster than libzip's zlib; the gzip CRC comes out of the same pass. The messages are
// the ones libzip gives for the same faults, so a user sees no difference.
class TRawInflate {
public:
    TRawInflate(zip_file_t* raw, std::string archivePath, std::uint32_t declaredCrc)
        : raw_(raw),
          archivePath_(std::move(archivePath)),
          declaredCrc_(declaredCrc),
          input_(new std::uint8_t[kInputBytes]) {
        isal_inflate_init(&state_);
        state_.crc_flag = ISAL_GZIP_NO_HDR;
    }

    // Fills buffer with up to capacity bytes of the text; 0 at its end, once its CRC is
    // checked. The declared size is a hint here as on libzip's path: a text longer than
    // it is read whole, within the caller's cap.
    std::size_t Read(char* buffer, std::size_t capacity) {
        if (finished_)
            return 0;
        state_.next_out = reinterpret_cast<std::uint8_t*>(buffer);
        state_.avail_out = static_cast<std::uint32_t>(capacity);
        while (state_.avail_out > 0 && state_.block_state != ISAL_BLOCK_FINISH) {
            if (state_.avail_in == 0 && !inputEnded_)
                Refill();
            const std::uint32_t outBefore = state_.avail_out;
            const std::uint32_t inBefore = state_.avail_in;
            if (isal_inflate(&state_) < 0)
                Fail("Zlib error: data error");
            const bool stalled = state_.avail_out == outBefore && state_.avail_in == inBefore;
            // No progress with nothing left to read: the deflate data ends before its
            // final block.
            if (stalled && inputEnded_ && state_.block_state != ISAL_BLOCK_FINISH)
                Fail("Zlib error: data error");
        }
        const std::size_t got = capacity - state_.avail_out;
        if (state_.block_state == ISAL_BLOCK_FINISH && got == 0) {
            finished_ = true;
            if (state_.crc != declaredCrc_)
                Fail("CRC error");
        }
        return got;
    }

private:
    static constexpr std::size_t kInputBytes = std::size_t(1) << 18;

    void Refill() {
        const zip_int64_t n = zip_fread(raw_, input_.get(), kInputBytes);
        if (n < 0)
            Fail(zip_file_strerror(raw_));
        if (n == 0)
            inputEnded_ = true;
        state_.next_in = input_.get();
        state_.avail_in = static_cast<std::uint32_t>(n);
    }

    [[noreturn]] void Fail(const std::string& reason) const {
        throw EListArchiveError("\"" + archivePath_ + "\" is damaged: " + reason + ".");
    }

    zip_file_t* raw_;
    std::string archivePath_;
    std::uint32_t declaredCrc_;
    std::unique_ptr<std::uint8_t[]> input_;
    inflate_state state_{};
    bool inputEnded_ = false;
    bool finished_ = false;
};

bool CanInflateRaw(const zip_stat_t& st) {
    constexpr zip_uint64_t kNeeded =
        ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    return (st.valid & kNeeded) == kNeeded && st.comp_method == ZIP_CM_DEFLATE &&
           st.encryption_method == ZIP_EM_NONE;
}
}  // namespace

bool ReadListMember(const std::string& archivePath, ITextSink& sink, std::uint64_t maxBytes) {
    int openError = 0;
    std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw EListArchiveError("\"" + archivePath + "\" is not a readable zip archive: " + reason +
                                ".");
    }
    const zip_int64_t index = zip_name_locate(archive.get(), kListMemberName, 0);
    if (index < 0)
        throw EListArchiveError("The archive \"" + archivePath + "\" holds no " + kListMemberName +
                                ".");

    sink.Name(MemberName(archivePath));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE)) {
        if (st.size > maxBytes)
            throw EListArchiveError(TooLarge(archivePath, maxBytes));
        sink.Expect(st.size);
    }
    const bool raw = CanInflateRaw(st);
    std::unique_ptr<zip_file_t, TZipFileCloser> member(zip_fopen_index(
        archive.get(), static_cast<zip_uint64_t>(index), raw ? ZIP_FL_COMPRESSED : 0));
    if (!member)
        throw EListArchiveError("\"" + archivePath +
                                "\" is damaged: " + zip_strerror(archive.get()) + ".");
    std::unique_ptr<TRawInflate> inflate;
    if (raw)
        inflate = std::make_unique<TRawInflate>(member.get(), archivePath, st.crc);

    // The declared size is only a hint; the cap holds on what arrives.
    std::uint64_t got = 0;
    return ReadAhead(
        [&](char* buffer, std::size_t capacity) -> std::size_t {
            zip_int64_t n = 0;
            if (inflate)
                n = static_cast<zip_int64_t>(inflate->Read(buffer, capacity));
            else
                n = zip_fread(member.get(), buffer, capacity);
            if (n < 0)
                throw EListArchiveError("\"" + archivePath +
                                        "\" is damaged: " + zip_file_strerror(member.get()) + ".");
            got += static_cast<std::uint64_t>(n);
            if (got > maxBytes)
                throw EListArchiveError(TooLarge(archivePath, maxBytes));
            return static_cast<std::size_t>(n);
        },
        sink);
}

bool LooksLikeZip(std::string_view bytes) {
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
           ((bytes[2] == '\x03' && bytes[3] == '\x04') ||
            (bytes[2] == '\x05' && bytes[3] == '\x06'));
}

bool ReadListFile(const std::string& path, ITextSink& sink, std::uint64_t maxBytes) {
    TFileReader file(path);
    char head[4];
    const std::size_t headSize = file.ReadAt(0, head, sizeof head);
    // Only the signature decides; the archive itself is read by libzip.
    if (LooksLikeZip(std::string_view(head, headSize)))
        return ReadListMember(path, sink, maxBytes);
    const auto tooLarge = [&] {
        return EFileError("The file \"" + path + "\" is larger than " + SizeText(maxBytes) +
                          "; the list was not imported.");
    };
    if (file.Size() > maxBytes)
        throw tooLarge();
    sink.Name("The file \"" + path + "\"");
    sink.Expect(file.Size());
    std::uint64_t got = 0;
    return ReadAhead(
        [&](char* buffer, std::size_t capacity) -> std::size_t {
            const std::size_t n = file.Read(buffer, capacity);
            got += n;
            // The file may grow while it is read.
            if (got > maxBytes)
                throw tooLarge();
            return n;
        },
        sink);
}

}  // namespace norvale
