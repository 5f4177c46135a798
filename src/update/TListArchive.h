#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/ENorvaleError.h"

namespace norvale {

// The one member of the downloaded archive that holds the list.
constexpr const char* kListMemberName = "PoolDeletingDomainsList.txt";
// What the list member may inflate to, whatever the archive declares.
constexpr std::uint64_t kMaxListMemberBytes = std::uint64_t(1) << 30;

// The archive cannot be read, lacks the member, fails its checksum or is too large.
class EListArchiveError : public ENorvaleError {
public:
    using ENorvaleError::ENorvaleError;
};

// Takes a list text piece by piece, in order. A list of millions of lines is never
// held whole: each piece is handed on while the next one is read.
class ITextSink {
public:
    virtual ~ITextSink() = default;
    // What the text is, for messages ("The file "..."", "PoolDeletingDomainsList.txt in
    // "...""), before the first piece.
    virtual void Name(const std::string& what) { (void)what; }
    // The size the source announces before the first piece; a hint, never a promise.
    virtual void Expect(std::uint64_t bytes) { (void)bytes; }
    // Work on a piece that may run on the reading thread, as soon as the piece is read,
    // piece after piece in order, while this sink's Take is still busy with earlier
    // ones; Take then gets the same piece. Must not throw.
    virtual void Prepare(std::string_view piece) { (void)piece; }
    // Returns false to stop the reading (the rest of the text is then never read).
    virtual bool Take(std::string_view piece) = 0;
};

// Opens the zip archive read-only with its consistency checks and hands the member's
// text to sink as it inflates. The CRC is checked when the member ends, so a damaged
// member throws after its text went to sink: whatever sink built from it must then be
// thrown away. A member that inflates past maxBytes is refused as soon as it gets
// there. Returns false when sink stopped the reading.
bool ReadListMember(const std::string& archivePath, ITextSink& sink,
                    std::uint64_t maxBytes = kMaxListMemberBytes);

// True when bytes start like a zip archive.
bool LooksLikeZip(std::string_view bytes);

// A list the user names: a zip archive holding the member, or the list text itself.
bool ReadListFile(const std::string& path, ITextSink& sink,
                  std::uint64_t maxBytes = kMaxListMemberBytes);

}  // namespace norvale
