// The list files (dlist.dat, mlist.dat, draft.dat). Decoding from memory and loading
// from a file read through different sources and must agree; whatever loads must save
// and load again as the same records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TFuzzSupport.h"
#include "domains/TDomainListFile.h"
#include "domains/TDomainTable.h"

using namespace norvale;
using fuzz::Require;

namespace {
bool SameRecords(const TDomainTable& a, const TDomainTable& b) {
    if (a.TotalRecordCount() != b.TotalRecordCount() || a.SlotCount() != b.SlotCount())
        return false;
    for (TDomainTable::TRecordId id = 0; id < a.SlotCount(); ++id)
        if (a.RecordOf(id) != b.RecordOf(id))
            return false;
    return true;
}

// Load's outcome: true with the records, or false when the file was refused as damaged.
bool Load(TDomainTable& table, const std::string& path) {
    table.Open();
    try {
        TDomainListFile::Load(table, path);
        return true;
    } catch (const EDamagedListFile&) {
        Require(table.TotalRecordCount() == 0, "a refused file changed the table");
        return false;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzz::Bytes(data, size));
    TDomainTable decoded;
    decoded.Open();
    bool decodedWhole = true;
    try {
        TDomainListFile::Decode(bytes, decoded);
    } catch (const EDamagedListFile&) {
        decodedWhole = false;
    }
    TDomainTable loaded;
    const bool loadedWhole = Load(loaded, fuzz::TScratch::Write("list.dat", bytes));
    Require(decodedWhole == loadedWhole, "Decode and Load disagree on a file");
    if (!loadedWhole)
        return 0;
    Require(SameRecords(decoded, loaded), "Decode and Load read other records");

    const std::string again = fuzz::TScratch::Folder() + "again.dat";
    TDomainListFile::Save(loaded, again);
    TDomainTable reloaded;
    Require(Load(reloaded, again), "a saved list does not load");
    Require(SameRecords(loaded, reloaded), "a saved list loads as other records");
    return 0;
}
