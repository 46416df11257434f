/*
 * Supplies the starting values of the container's header and writes its fields at their fixed
 * little-endian offsets.
 */
#include "core/excel/compound_file_header.h"

#include <cstring>

#include "core/excel/little_endian.h"

namespace kestrova {

namespace {
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
}

CompoundFileHeader::CompoundFileHeader() {
  // Unused slots must not stay 0, which would name block 0 as a FAT sector.
  difat.fill(kFreeSect);
  difat[0] = 0;  // the first FAT sector is block 0
}

void CompoundFileHeader::Write(std::uint8_t* out) const {
  // Clears the class id and the reserved bytes, which are not written below.
  std::memset(out, 0, kSize);
  std::memcpy(out, kSignature, sizeof kSignature);
  // bytes 8..23: class id, zero
  PutU16(out + 24, minorVersion);
  PutU16(out + 26, majorVersion);
  PutU16(out + 28, byteOrder);
  PutU16(out + 30, sectorShift);
  PutU16(out + 32, miniSectorShift);
  // bytes 34..39 reserved
  PutU32(out + 40, directorySectors);
  PutU32(out + 44, fatSectors);
  PutU32(out + 48, firstDirectorySector);
  PutU32(out + 52, transactionSignature);
  PutU32(out + 56, miniStreamCutoff);
  PutU32(out + 60, firstMiniFatSector);
  PutU32(out + 64, miniFatSectors);
  PutU32(out + 68, firstDifatSector);
  PutU32(out + 72, difatSectors);
  // The 109 slots from byte 76 on end exactly at 512.
  for (std::size_t i = 0; i < kHeaderDifatSlots; ++i) PutU32(out + 76 + 4 * i, difat[i]);
}

}  // namespace kestrova
