#pragma once

#include <string>

#include "domains/TDomainTable.h"
#include "util/ENorvaleError.h"

namespace norvale {

// The list files (dlist.dat, mlist.dat, draft.dat): "NVLIST\r\n", a version (u16),
// the fields, the records and a CRC-32 of it all. Save writes version 3, laid out as
// the table keeps its records (see the .cpp), so that a load is a few large reads;
// Load also reads version 2, written by earlier releases (TListFileVersion2.h).
// Records are written in their order of addition, every record, whatever the sort
// or filter of the table; a damaged, cut or foreign file is refused as a whole.
class TDomainListFile {
public:
    static void Save(const TDomainTable& table, const std::string& path);
    // Replaces the table's records with the file's. Throws EFileError when the file
    // cannot be read, EDamagedListFile when its content is not a sound list file;
    // the table is unchanged then.
    static void Load(TDomainTable& table, const std::string& path);
    // Decodes a list file's bytes into a table (for Load and for fuzzing).
    static void Decode(const std::string& bytes, TDomainTable& into);

private:
    class TBodyInput;
    class TFileBody;
    class TMemoryBody;
    static void DecodeBody(TBodyInput& in, TDomainTable& table);
};

class EDamagedListFile : public EFileError {
public:
    using EFileError::EFileError;
};

}  // namespace norvale
