/*
 * Turns a directory entry, or an unused slot, into its 128 bytes on disk.
 */
#include "core/excel/directory_entry.h"

#include <cstring>

#include "core/excel/little_endian.h"

namespace kestrova {

void DirectoryEntry::SetName(std::u16string_view text) {
  name.assign(text);
  // Book gives (4 + 1) * 2 = 10 bytes.
  nameSize = static_cast<std::uint16_t>((name.size() + 1) * 2);
}

void DirectoryEntry::Write(std::uint8_t* out) const {
  std::memset(out, 0, kSize);
  // Stopping at 31 units leaves the last two bytes of the 64-byte name field zero as the
  // terminator.
  for (std::size_t i = 0; i < name.size() && i < kMaxNameLength; ++i) PutU16(out + 2 * i, name[i]);
  PutU16(out + 64, nameSize);
  PutU8(out + 66, type);
  PutU8(out + 67, colour);
  PutU32(out + 68, leftSibling);
  PutU32(out + 72, rightSibling);
  PutU32(out + 76, child);
  // bytes 80..95: class id, zero
  PutU32(out + 96, stateBits);
  PutU64(out + 100, creationTime);
  PutU64(out + 108, modificationTime);
  PutU32(out + 116, firstSector);
  PutU32(out + 120, size);
  PutU32(out + 124, sizeHigh);
}

void DirectoryEntry::WriteFree(std::uint8_t* out) {
  // The zero type byte marks the slot as unallocated.
  std::memset(out, 0, kSize);
  PutU32(out + 68, kNoStream);
  PutU32(out + 72, kNoStream);
  PutU32(out + 76, kNoStream);
}

}  // namespace kestrova
