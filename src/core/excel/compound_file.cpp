/*
 * Keeps the allocation tables, the directory and the mini stream in memory and writes the
 * container through a block file. Create sets up the smallest valid layout, the Make calls add
 * directory entries, and WriteFile fills a stream that was made before. Each of these ends in
 * Flush, which writes the header, the tables and the directory again. The first failed write sets
 * m_failed, which turns later operations away and makes Close drop the file instead of putting it
 * in place.
 */
#include "core/excel/compound_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/excel/little_endian.h"
#include "core/platform/text_codec.h"

namespace kestrova {

namespace {

// Directory order: shorter names first, equal lengths by UTF-16 units.
bool NameLess(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

struct SplitPath {
  bool absolute = false;
  std::u16string_view parent;
  std::u16string_view name;
};

// For \A\B the parent is \A and the name B; for \B the parent is empty, so only the absolute flag
// tells it from a plain B. Both views point into the caller's text.
SplitPath Split(std::u16string_view path) {
  SplitPath s;
  s.absolute = !path.empty() && path.front() == u'\\';
  const auto slash = path.find_last_of(u'\\');
  if (slash == std::u16string_view::npos) {
    s.name = path;
  } else {
    s.parent = path.substr(0, slash);
    s.name = path.substr(slash + 1);
  }
  return s;
}

// Every component of a storage path that names an entry.
template <class F>
void ForEachComponent(std::u16string_view path, F&& f) {
  // Hands over empty components too: \A gives an empty part and then A, while a trailing backslash
  // adds nothing. The callback returns false to end the walk early.
  while (!path.empty()) {
    const auto slash = path.find(u'\\');
    const std::u16string_view part = path.substr(0, slash);
    if (!f(part)) return;
    if (slash == std::u16string_view::npos) return;
    path.remove_prefix(slash + 1);
  }
}

bool IsNameComponent(std::u16string_view part) {
  // The two dot names steer WalkStorages, so an entry called by one of them could not be reached
  // by path.
  return !part.empty() && part != u"." && part != u"..";
}

std::optional<std::u16string> Widen(std::string_view text) { return Utf8ToUtf16(text); }

}  // namespace

CCompoundFile::CCompoundFile() = default;

// The result is lost here, so a caller that must know whether the file reached its place has to
// call Close itself.
CCompoundFile::~CCompoundFile() { Close(); }

void CCompoundFile::Reset() {
  // Leaves the block file alone; Close and Discard settle that first. The raw node pointers go
  // together with the tree they point into.
  m_header = CompoundFileHeader();
  m_fat.clear();
  m_miniFat.clear();
  m_savedCurrent.clear();
  m_current = nullptr;
  m_root.reset();
  m_entries.clear();
  m_fatBlocks.clear();
  m_difatBlocks.clear();
  m_miniFatBlocks.clear();
  m_directoryBlocks.clear();
  m_miniStreamBlocks.clear();
  m_miniStream.clear();
  m_fatSearch = 0;
  m_miniFatSearch = 0;
  m_failed = false;
}

bool CCompoundFile::Create(const std::string& path) {
  Close();
  if (!m_blockFile.Create(path)) return false;

  m_header = CompoundFileHeader();
  // Matches the defaults of the header: block 0 is the FAT sector, marked as such in its own first
  // entry, and block 1 is a directory chain of one block. The search for free blocks therefore
  // starts at 2.
  m_fat.assign(kEntriesPerFatSector, kFreeSect);
  m_fat[0] = kFatSect;
  m_fat[1] = kEndOfChain;
  m_fatBlocks = {0};
  m_directoryBlocks = {1};
  m_fatSearch = 2;

  auto rootEntry = std::make_unique<DirectoryEntry>();
  rootEntry->SetName(u"Root Entry");
  rootEntry->type = DirectoryEntry::kRootStorage;
  m_root = std::make_unique<DirectoryTreeNode>();
  m_root->entry = rootEntry.get();
  // The root holds index 0 for good, since AddChild looks for an insertion point from 1 on.
  m_root->index = 0;
  m_entries.push_back(std::move(rootEntry));
  m_current = m_root.get();

  if (!Flush()) {
    Discard();
    return false;
  }
  return true;
}

bool CCompoundFile::Create(std::u16string_view path) {
  const auto narrow = Utf16ToUtf8(path);
  if (!narrow) {
    // An open file is closed even when the new path cannot be converted, as the other overload
    // does before it tries to create anything.
    Close();
    return false;
  }
  return Create(*narrow);
}

bool CCompoundFile::Close() {
  if (!m_blockFile.IsOpen()) {
    Reset();
    return false;
  }
  bool ok = false;
  // Has to be read before Reset clears the flag.
  if (m_failed)
    m_blockFile.Discard();
  else
    ok = m_blockFile.Close();
  Reset();
  return ok;
}

void CCompoundFile::Discard() {
  m_blockFile.Discard();
  Reset();
}

int CCompoundFile::MakeStream(std::string_view path) {
  const auto wide = Widen(path);
  return wide ? MakeStream(std::u16string_view(*wide)) : kBadName;
}

int CCompoundFile::MakeStream(std::u16string_view path) {
  return MakeEntry(path, DirectoryEntry::kStream);
}

int CCompoundFile::MakeStorage(std::string_view path) {
  const auto wide = Widen(path);
  return wide ? MakeStorage(std::u16string_view(*wide)) : kBadName;
}

int CCompoundFile::MakeStorage(std::u16string_view path) {
  return MakeEntry(path, DirectoryEntry::kStorage);
}

DirectoryTreeNode* CCompoundFile::WalkStorages(std::u16string_view path, bool create) {
  // The walk starts at m_current, so callers with an absolute path point that at the root first. A
  // stream on the way gives null even when create is true.
  DirectoryTreeNode* node = m_current;
  ForEachComponent(path, [&](std::u16string_view part) {
    if (part.empty() || part == u".") return true;
    if (part == u"..") {
      // At the root, which has no parent, the step up stays where it is.
      if (node->parent) node = node->parent;
      return true;
    }
    DirectoryTreeNode* child = node->FindChild(part);
    if (!child && create) child = AddChild(node, part, DirectoryEntry::kStorage);
    if (!child || child->entry->type == DirectoryEntry::kStream) {
      // Stopping here matters, as the next component would be looked up through the null node.
      node = nullptr;
      return false;
    }
    node = child;
    return true;
  });
  return node;
}

DirectoryTreeNode* CCompoundFile::AddChild(DirectoryTreeNode* parent, std::u16string_view name,
                                           std::uint8_t type) {
  // Puts an entry at its sorted place in the single directory list, then hangs a node for it into
  // the tree. List positions are the indices stored on disk, so an insertion renumbers what
  // follows.
  auto entry = std::make_unique<DirectoryEntry>();
  entry->SetName(name);
  entry->type = type;

  std::uint32_t at = static_cast<std::uint32_t>(m_entries.size());
  // With the root, Book and Sheets in the list, Data goes to index 2, because Book sorts before it
  // and Sheets, being longer, does not; Sheets moves to 3.
  for (std::size_t i = 1; i < m_entries.size(); ++i) {
    if (!NameLess(m_entries[i]->name, name)) {
      at = static_cast<std::uint32_t>(i);
      break;
    }
  }
  // Every stored index from the insertion point on moves up by one.
  for (auto& e : m_entries) {
    // kNoStream is the largest 32-bit value, so without the first test it would pass as an index
    // and wrap round to 0.
    for (std::uint32_t* link : {&e->leftSibling, &e->rightSibling, &e->child})
      if (*link != kNoStream && *link >= at) ++*link;
  }
  // Done before the new node joins the tree; afterwards its own index would be moved up as well.
  m_root->ShiftIndices(at);

  auto node = std::make_unique<DirectoryTreeNode>();
  node->parent = parent;
  node->entry = entry.get();
  node->index = at;
  // The list holds pointers, so the entries themselves stay put when it grows and the nodes' raw
  // entry pointers remain valid.
  m_entries.insert(m_entries.begin() + at, std::move(entry));

  DirectoryTreeNode* made = node.get();
  // Index order is also name order, which is what lets LinkChildren build a search tree from the
  // children. Only this parent needs new links, since the shift above has kept the others right.
  auto pos = std::find_if(parent->children.begin(), parent->children.end(),
                          [&](const auto& c) { return c->index > at; });
  parent->children.insert(pos, std::move(node));
  parent->LinkChildren();
  return made;
}

int CCompoundFile::MakeEntry(std::u16string_view path, std::uint8_t type) {
  if (!IsOpen() || m_failed) return kWriteFailed;
  const SplitPath split = Split(path);
  if (!IsNameComponent(split.name)) return kBadName;
  // A directory entry has room for 31 units and a terminator, and SetName relies on this check.
  if (split.name.size() > DirectoryEntry::kMaxNameLength) return kNameTooLong;
  int status = kOk;
  ForEachComponent(split.parent, [&](std::u16string_view part) {
    if (IsNameComponent(part) && part.size() > DirectoryEntry::kMaxNameLength)
      status = kNameTooLong;
    return status == kOk;
  });
  if (status != kOk) return status;

  // m_current is only borrowed for the walk and is put back below whatever the outcome.
  m_savedCurrent.push_back(m_current);
  if (split.absolute) m_current = m_root.get();
  // Checked before anything is made, so a refusal leaves the directory as it was.
  DirectoryTreeNode* existing = WalkStorages(split.parent, false);
  // Streams and storages share one set of names, so an entry of either type blocks the new one.
  if (existing && existing->FindChild(split.name)) {
    status = kNameExists;
  } else {
    DirectoryTreeNode* parent = existing ? existing : WalkStorages(split.parent, true);
    if (!parent || parent->FindChild(split.name)) {
      status = kNameExists;  // a stream stands where a storage is needed
    } else {
      AddChild(parent, split.name, type);
      if (!Flush()) status = kWriteFailed;
    }
  }
  m_current = m_savedCurrent.back();
  m_savedCurrent.pop_back();
  return status;
}

int CCompoundFile::WriteFile(std::string_view path, const void* data, std::size_t length) {
  const auto wide = Widen(path);
  // Text that is not UTF-8 gives kNotFound here, where the Make calls give kBadName.
  return wide ? WriteFile(std::u16string_view(*wide), data, length) : kNotFound;
}

int CCompoundFile::WriteFile(std::u16string_view path, const void* data, std::size_t length) {
  if (!IsOpen() || m_failed) return kWriteFailed;
  const SplitPath split = Split(path);
  m_savedCurrent.push_back(m_current);
  if (split.absolute) m_current = m_root.get();
  DirectoryTreeNode* parent = WalkStorages(split.parent, false);
  DirectoryTreeNode* node = parent ? parent->FindChild(split.name) : nullptr;
  m_current = m_savedCurrent.back();
  m_savedCurrent.pop_back();
  if (!node || node->entry->type != DirectoryEntry::kStream) return kNotFound;
  // The size field holds 31 bits in this version of the format.
  if (length > kMaxStreamLength || (length > 0 && data == nullptr)) return kWriteFailed;

  DirectoryEntry& entry = *node->entry;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // An empty stream keeps this value and a size of 0. Writing a stream again starts a new chain,
  // and the blocks of the old one stay allocated.
  entry.firstSector = kEndOfChain;
  // Readers pick the table to follow from the stream's size, so this test must agree with the
  // cutoff in the header: 4096 bytes go into ordinary blocks, 4095 into the mini stream.
  if (length >= m_header.miniStreamCutoff)
    WriteStreamBlocks(entry, bytes, length);
  else if (length > 0)
    WriteMiniStream(entry, bytes, length);
  entry.size = static_cast<std::uint32_t>(length);
  return Flush() ? kOk : kWriteFailed;
}

void CCompoundFile::WriteStreamBlocks(DirectoryEntry& entry, const std::uint8_t* data,
                                      std::size_t length) {
  const std::size_t size = m_header.blockSize;
  std::uint32_t previous = kEndOfChain;
  // 5000 bytes take ten blocks, the last with 392 bytes of data and 120 zeros. AllocateBlock has
  // already marked each block as the end of a chain, so only the one before it needs a link.
  for (std::size_t offset = 0; offset < length && !m_failed; offset += size) {
    const std::uint32_t block = AllocateBlock();
    if (previous == kEndOfChain)
      entry.firstSector = block;
    else
      m_fat[previous] = block;
    previous = block;
    WriteBlockPadded(block, data + offset, std::min(size, length - offset));
  }
}

void CCompoundFile::WriteMiniStream(DirectoryEntry& entry, const std::uint8_t* data,
                                    std::size_t length) {
  DirectoryEntry& rootEntry = *m_root->entry;
  // The first block is taken up front so that the growth loop below has a last block to link from.
  if (m_miniStreamBlocks.empty()) {
    const std::uint32_t block = AllocateBlock();
    m_miniStreamBlocks.push_back(block);
    rootEntry.firstSector = block;
  }
  const std::size_t unit = m_header.miniBlockSize;
  std::uint32_t previous = kEndOfChain;
  for (std::size_t offset = 0; offset < length; offset += unit) {
    // A stream of 100 bytes takes two mini blocks of 64, the second filled with 36 bytes and 28
    // zeros.
    const std::uint32_t mini = AllocateMiniBlock();
    if (previous == kEndOfChain)
      entry.firstSector = mini;
    else
      m_miniFat[previous] = mini;
    previous = mini;
    const std::size_t end = (static_cast<std::size_t>(mini) + 1) * unit;
    if (m_miniStream.size() < end) m_miniStream.resize(end, 0);
    const std::size_t n = std::min(unit, length - offset);
    std::memcpy(m_miniStream.data() + mini * unit, data + offset, n);
    std::memset(m_miniStream.data() + mini * unit + n, 0, unit - n);
  }
  // The root entry's size and first sector describe the whole mini stream, not the stream just
  // written.
  rootEntry.size = static_cast<std::uint32_t>(m_miniStream.size());

  // The mini stream lives in the root's block chain, grown as needed.
  const std::size_t size = m_header.blockSize;
  // Rounds up, so 640 bytes need two blocks. All of them are written again below, including those
  // that did not change.
  const std::size_t blocks = (m_miniStream.size() + size - 1) / size;
  while (m_miniStreamBlocks.size() < blocks) {
    const std::uint32_t block = AllocateBlock();
    m_fat[m_miniStreamBlocks.back()] = block;
    m_miniStreamBlocks.push_back(block);
  }
  for (std::size_t i = 0; i < blocks; ++i) {
    const std::size_t offset = i * size;
    WriteBlockPadded(m_miniStreamBlocks[i], m_miniStream.data() + offset,
                     std::min(size, m_miniStream.size() - offset));
  }
}

std::uint32_t CCompoundFile::AllocateBlock() {
  for (;;) {
    // The entry is marked as a chain end at once, which keeps it from being handed out twice. When
    // the table is full, GrowFat adds free entries and the search goes on from where it stood.
    for (; m_fatSearch < m_fat.size(); ++m_fatSearch) {
      if (m_fat[m_fatSearch] == kFreeSect) {
        m_fat[m_fatSearch] = kEndOfChain;
        return static_cast<std::uint32_t>(m_fatSearch++);
      }
    }
    GrowFat();
  }
}

// The new FAT sector covers itself: FAT sector k lies at block 128 x k.
void CCompoundFile::GrowFat() {
  // The first growth happens at 128 entries: block 128 becomes the second FAT sector, and its own
  // entry is the first of the 128 it adds.
  const auto sector = static_cast<std::uint32_t>(m_fat.size());
  m_fat.resize(m_fat.size() + kEntriesPerFatSector, kFreeSect);
  m_fat[sector] = kFatSect;
  m_fatBlocks.push_back(sector);
  m_header.fatSectors = static_cast<std::uint32_t>(m_fatBlocks.size());
  const std::size_t k = m_fatBlocks.size() - 1;
  if (k < CompoundFileHeader::kHeaderDifatSlots) {
    m_header.difat[k] = sector;
    return;
  }
  // Past the header's 109 slots the numbers go into DIFAT sectors.
  const std::size_t slot = k - CompoundFileHeader::kHeaderDifatSlots;
  // Sector k = 109 has slot 0 and needs the first DIFAT sector, k = 236 has slot 127 and needs the
  // second; those between find room in the sector already there.
  if (slot / kFatNumbersPerDifatSector == m_difatBlocks.size()) {
    // This nested call cannot grow the table again, because fresh entries were added just above.
    const std::uint32_t block = AllocateBlock();
    // Replaces the chain end set by AllocateBlock: DIFAT sectors are linked through their own last
    // number, not through the FAT.
    m_fat[block] = kDifSect;
    m_difatBlocks.push_back(block);
    m_header.firstDifatSector = m_difatBlocks.front();
    m_header.difatSectors = static_cast<std::uint32_t>(m_difatBlocks.size());
  }
}

std::uint32_t CCompoundFile::AllocateMiniBlock() {
  for (;;) {
    for (; m_miniFatSearch < m_miniFat.size(); ++m_miniFatSearch) {
      if (m_miniFat[m_miniFatSearch] == kFreeSect) {
        m_miniFat[m_miniFatSearch] = kEndOfChain;
        return static_cast<std::uint32_t>(m_miniFatSearch++);
      }
    }
    // The mini FAT is itself a chain of ordinary blocks. Each one adds 128 entries, enough for
    // 8192 bytes of mini stream.
    const std::uint32_t block = AllocateBlock();
    if (m_miniFatBlocks.empty())
      m_header.firstMiniFatSector = block;
    else
      m_fat[m_miniFatBlocks.back()] = block;
    m_miniFatBlocks.push_back(block);
    m_header.miniFatSectors = static_cast<std::uint32_t>(m_miniFatBlocks.size());
    m_miniFat.resize(m_miniFat.size() + kEntriesPerFatSector, kFreeSect);
  }
}

void CCompoundFile::WriteBlock(std::uint32_t block, const std::uint8_t* data) {
  // After one failure nothing more is written, and the flag stays set until Reset.
  if (m_failed) return;
  // Block n follows the 512-byte header.
  if (!m_blockFile.WriteBlock(static_cast<std::uint64_t>(block) + 1, data)) m_failed = true;
}

void CCompoundFile::WriteBlockPadded(std::uint32_t block, const std::uint8_t* data,
                                     std::size_t size) {
  // A full block goes out straight from the caller's memory; a shorter one, never above 512 bytes,
  // is copied into m_block and filled up with zeros.
  if (size == m_block.size()) {
    WriteBlock(block, data);
    return;
  }
  std::memcpy(m_block.data(), data, size);
  std::memset(m_block.data() + size, 0, m_block.size() - size);
  WriteBlock(block, m_block.data());
}

bool CCompoundFile::Flush() {
  // Directory blocks first: growing the chain may grow the FAT written below.
  const std::size_t perBlock = kEntriesPerDirectoryBlock;
  // Four entries fit in a block, so the fifth entry brings the second block.
  while (m_directoryBlocks.size() * perBlock < m_entries.size()) {
    const std::uint32_t block = AllocateBlock();
    m_fat[m_directoryBlocks.back()] = block;
    m_directoryBlocks.push_back(block);
  }

  // Comes after the allocation above, which can change the FAT counts in the header. It bypasses
  // WriteBlock because that skips the header's place at the start of the file.
  m_header.Write(m_block.data());
  if (!m_failed && !m_blockFile.WriteBlock(0, m_block.data())) m_failed = true;

  for (std::size_t k = 0; k < m_fatBlocks.size(); ++k) {
    for (std::size_t i = 0; i < kEntriesPerFatSector; ++i)
      PutU32(m_block.data() + 4 * i, m_fat[k * kEntriesPerFatSector + i]);
    WriteBlock(m_fatBlocks[k], m_block.data());
  }
  for (std::size_t d = 0; d < m_difatBlocks.size(); ++d) {
    for (std::size_t i = 0; i < kFatNumbersPerDifatSector; ++i) {
      // Undoes the slot arithmetic of GrowFat: the second DIFAT sector starts with FAT sector 109
      // + 127 = 236.
      const std::size_t k =
          CompoundFileHeader::kHeaderDifatSlots + d * kFatNumbersPerDifatSector + i;
      PutU32(m_block.data() + 4 * i, k < m_fatBlocks.size() ? m_fatBlocks[k] : kFreeSect);
    }
    // The 128th number of the sector is the link to the next one.
    PutU32(m_block.data() + 4 * kFatNumbersPerDifatSector,
           d + 1 < m_difatBlocks.size() ? m_difatBlocks[d + 1] : kEndOfChain);
    WriteBlock(m_difatBlocks[d], m_block.data());
  }
  for (std::size_t k = 0; k < m_miniFatBlocks.size(); ++k) {
    for (std::size_t i = 0; i < kEntriesPerFatSector; ++i)
      PutU32(m_block.data() + 4 * i, m_miniFat[k * kEntriesPerFatSector + i]);
    WriteBlock(m_miniFatBlocks[k], m_block.data());
  }
  for (std::size_t b = 0; b < m_directoryBlocks.size(); ++b) {
    for (std::size_t i = 0; i < perBlock; ++i) {
      const std::size_t e = b * perBlock + i;
      std::uint8_t* out = m_block.data() + i * DirectoryEntry::kSize;
      // Entries go out in list order, since the sibling and child links are positions in that
      // list; the slots left in the last block are written as free.
      if (e < m_entries.size())
        m_entries[e]->Write(out);
      else
        DirectoryEntry::WriteFree(out);
    }
    WriteBlock(m_directoryBlocks[b], m_block.data());
  }
  // Every operation ends with its blocks in the file, so it reports its own
  // write errors.
  if (!m_failed && !m_blockFile.FlushWrites()) m_failed = true;
  return !m_failed;
}

}  // namespace kestrova
