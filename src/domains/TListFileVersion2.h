#pragma once

#include <cstdint>
#include <string>

#include "domains/TDomainTable.h"
#include "util/TFileIO.h"

namespace norvale {

// The list-file layout of version 2 (records one after the other, texts as a length and
// bytes or a dictionary code, numbers as varints), still read so that the lists kept by
// earlier releases load. Nothing writes it any more.
//   "NVLIST\r\n" (8 bytes), version (u16, 2), field count (u16), then per field:
//   name length (u8), name, type (u8: 1 text, 2 32-bit integer), width (u16), kind (u8);
//   record count (u64); per text field a dictionary: u16 0 (the records hold the
//   texts), or 1 + n followed by n texts (the records hold one-byte codes: a text of
//   the dictionary, or 0xFF and the text itself); then per record, in field order: a
//   text as length (u8) and bytes, or its code; an integer as a zig-zag varint;
//   finally the CRC-32 (u32) of everything before it.
// Both read into a fresh table and throw EDamagedListFile with the reason alone; the
// caller names the file.
void DecodeListVersion2(const std::string& bytes, TDomainTable& into);
void LoadListVersion2(TFileReader& file, TDomainTable& into);

}  // namespace norvale
