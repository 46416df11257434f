/*
 * Keeps a compound file's allocation tables and directory in memory and writes them out through
 * blockFile_. MakeEntry adds storages and streams to the directory, and WriteFile fills a stream
 * that already exists, in whole blocks or, when it is short, in the mini stream shared by small
 * streams. Both end in Flush, which rewrites the header, tables and directory. A failed write sets
 * failed_, which blocks further changes and makes Close discard the file. Nodes refer to entries
 * by raw pointer and by directory index, so the two must be kept in step.
 */
#include "results/compound_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/text_codec.h"
#include "results/little_endian.h"

namespace kestrova {

namespace {

// Directory order: shorter names first, equal lengths by UTF-16 units.
bool NameLess(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// The views point into the path given to Split, which must outlive them.
struct SplitPath {
  bool absolute = false;
  std::u16string_view parent;
  std::u16string_view name;
};

// "\A\B" gives parent "\A" and name "B"; "B" alone gives an empty parent. A trailing backslash
// gives an empty name, which MakeEntry refuses.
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
  // A leading backslash yields an empty first part, which callers must pass over. The walk stops
  // as soon as f returns false.
  while (!path.empty()) {
    const auto slash = path.find(u'\\');
    const std::u16string_view part = path.substr(0, slash);
    if (!f(part)) return;
    if (slash == std::u16string_view::npos) return;
    path.remove_prefix(slash + 1);
  }
}

bool IsNameComponent(std::u16string_view part) {
  return !part.empty() && part != u"." && part != u"..";
}

std::optional<std::u16string> Widen(std::string_view text) { return Utf8ToUtf16(text); }

}  // namespace

CCompoundFile::CCompoundFile() = default;

// Closing here puts a file that is still open in place; a caller that wants it dropped must call
// Discard first.
CCompoundFile::~CCompoundFile() { Close(); }

void CCompoundFile::Reset() {
  header_ = CompoundFileHeader();
  fat_.clear();
  miniFat_.clear();
  savedCurrent_.clear();
  current_ = nullptr;
  // The nodes hold raw pointers into entries_, so the tree goes before the entries do.
  root_.reset();
  entries_.clear();
  fatBlocks_.clear();
  difatBlocks_.clear();
  miniFatBlocks_.clear();
  directoryBlocks_.clear();
  miniStreamBlocks_.clear();
  miniStream_.clear();
  fatSearch_ = 0;
  miniFatSearch_ = 0;
  failed_ = false;
}

bool CCompoundFile::Create(const std::string& path) {
  Close();
  if (!blockFile_.Create(path)) return false;

  header_ = CompoundFileHeader();
  // The smallest layout is one FAT sector at block 0, which marks itself, and one directory block
  // at block 1. The search for free blocks therefore starts at 2.
  fat_.assign(kEntriesPerFatSector, kFreeSect);
  fat_[0] = kFatSect;
  fat_[1] = kEndOfChain;
  fatBlocks_ = {0};
  directoryBlocks_ = {1};
  fatSearch_ = 2;

  auto rootEntry = std::make_unique<DirectoryEntry>();
  rootEntry->SetName(u"Root Entry");
  rootEntry->type = DirectoryEntry::kRootStorage;
  root_ = std::make_unique<DirectoryTreeNode>();
  root_->entry = rootEntry.get();
  root_->index = 0;
  entries_.push_back(std::move(rootEntry));
  current_ = root_.get();

  // Writing the empty structure at once shows early whether the file can be written; on failure
  // the target is left untouched.
  if (!Flush()) {
    Discard();
    return false;
  }
  return true;
}

bool CCompoundFile::Create(std::u16string_view path) {
  const auto narrow = Utf16ToUtf8(path);
  if (!narrow) {
    Close();
    return false;
  }
  return Create(*narrow);
}

bool CCompoundFile::Close() {
  if (!blockFile_.IsOpen()) {
    Reset();
    return false;
  }
  bool ok = false;
  // After a failed write the tables on disk may not match the data, so the file is dropped rather
  // than renamed into place.
  if (failed_)
    blockFile_.Discard();
  else
    ok = blockFile_.Close();
  Reset();
  return ok;
}

void CCompoundFile::Discard() {
  blockFile_.Discard();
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

// Starts at current_ and returns the storage reached, or null when a part is missing (unless
// create is set) or is a stream. An empty path returns current_ itself.
DirectoryTreeNode* CCompoundFile::WalkStorages(std::u16string_view path, bool create) {
  DirectoryTreeNode* node = current_;
  ForEachComponent(path, [&](std::u16string_view part) {
    if (part.empty() || part == u".") return true;
    if (part == u"..") {
      // At the root ".." stays where it is, so a path cannot climb out of the tree.
      if (node->parent) node = node->parent;
      return true;
    }
    DirectoryTreeNode* child = node->FindChild(part);
    if (!child && create) child = AddChild(node, part, DirectoryEntry::kStorage);
    if (!child || child->entry->type == DirectoryEntry::kStream) {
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
  auto entry = std::make_unique<DirectoryEntry>();
  entry->SetName(name);
  entry->type = type;

  // Entries stay sorted by name across the whole directory, with the root fixed at 0. With "A" at
  // 1 and "CC" at 2, adding "B" takes index 2 and "CC" moves to 3.
  std::uint32_t at = static_cast<std::uint32_t>(entries_.size());
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    if (!NameLess(entries_[i]->name, name)) {
      at = static_cast<std::uint32_t>(i);
      break;
    }
  }
  // Every stored index from the insertion point on moves up by one.
  for (auto& e : entries_) {
    for (std::uint32_t* link : {&e->leftSibling, &e->rightSibling, &e->child})
      if (*link != kNoStream && *link >= at) ++*link;
  }
  // The nodes' own indices must shift as the entry links did, and before the new node joins the
  // tree, or its index would be raised too.
  root_->ShiftIndices(at);

  auto node = std::make_unique<DirectoryTreeNode>();
  node->parent = parent;
  node->entry = entry.get();
  node->index = at;
  entries_.insert(entries_.begin() + at, std::move(entry));

  DirectoryTreeNode* made = node.get();
  // Children are kept in index order, which is also name order. No sibling can hold index at any
  // more, since the shift has just moved it up.
  auto pos = std::find_if(parent->children.begin(), parent->children.end(),
                          [&](const auto& c) { return c->index > at; });
  parent->children.insert(pos, std::move(node));
  // The sibling links are rebuilt from the sorted children, so the new entry becomes reachable
  // from its parent.
  parent->LinkChildren();
  return made;
}

int CCompoundFile::MakeEntry(std::u16string_view path, std::uint8_t type) {
  if (!IsOpen() || failed_) return kWriteFailed;
  const SplitPath split = Split(path);
  if (!IsNameComponent(split.name)) return kBadName;
  if (split.name.size() > DirectoryEntry::kMaxNameLength) return kNameTooLong;
  int status = kOk;
  ForEachComponent(split.parent, [&](std::u16string_view part) {
    if (IsNameComponent(part) && part.size() > DirectoryEntry::kMaxNameLength)
      status = kNameTooLong;
    return status == kOk;
  });
  if (status != kOk) return status;

  // An absolute path moves current_ to the root only for the length of this call; the saved value
  // is restored below.
  savedCurrent_.push_back(current_);
  if (split.absolute) current_ = root_.get();
  // Checked before anything is made, so a refusal leaves the directory as it was.
  DirectoryTreeNode* existing = WalkStorages(split.parent, false);
  // A null result does not say whether a storage is missing or a stream is in the way; the second
  // walk, which creates storages, tells them apart.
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
  current_ = savedCurrent_.back();
  savedCurrent_.pop_back();
  return status;
}

// Text that cannot be converted names no stream, so this answers kNotFound where the Make methods
// answer kBadName.
int CCompoundFile::WriteFile(std::string_view path, const void* data, std::size_t length) {
  const auto wide = Widen(path);
  return wide ? WriteFile(std::u16string_view(*wide), data, length) : kNotFound;
}

int CCompoundFile::WriteFile(std::u16string_view path, const void* data, std::size_t length) {
  if (!IsOpen() || failed_) return kWriteFailed;
  const SplitPath split = Split(path);
  savedCurrent_.push_back(current_);
  if (split.absolute) current_ = root_.get();
  DirectoryTreeNode* parent = WalkStorages(split.parent, false);
  DirectoryTreeNode* node = parent ? parent->FindChild(split.name) : nullptr;
  // The node is already found, so current_ can be restored before the early returns that follow.
  current_ = savedCurrent_.back();
  savedCurrent_.pop_back();
  if (!node || node->entry->type != DirectoryEntry::kStream) return kNotFound;
  // The size field holds 31 bits in this version of the format.
  if (length > kMaxStreamLength || (length > 0 && data == nullptr)) return kWriteFailed;

  DirectoryEntry& entry = *node->entry;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // An empty stream keeps this end mark and takes no block at all.
  entry.firstSector = kEndOfChain;
  // A length equal to the cutoff already goes into whole blocks.
  if (length >= header_.miniStreamCutoff)
    WriteStreamBlocks(entry, bytes, length);
  else if (length > 0)
    WriteMiniStream(entry, bytes, length);
  // Size and first sector must both be set before Flush, which writes the directory entry.
  entry.size = static_cast<std::uint32_t>(length);
  return Flush() ? kOk : kWriteFailed;
}

void CCompoundFile::WriteStreamBlocks(DirectoryEntry& entry, const std::uint8_t* data,
                                      std::size_t length) {
  const std::size_t size = header_.blockSize;
  std::uint32_t previous = kEndOfChain;
  // Each block is linked from the one before it, and the first from the entry. With 512-byte
  // blocks, 1100 bytes take three, the last holding 76 bytes and zeros.
  for (std::size_t offset = 0; offset < length && !failed_; offset += size) {
    const std::uint32_t block = AllocateBlock();
    if (previous == kEndOfChain)
      entry.firstSector = block;
    else
      fat_[previous] = block;
    previous = block;
    WriteBlockPadded(block, data + offset, std::min(size, length - offset));
  }
}

void CCompoundFile::WriteMiniStream(DirectoryEntry& entry, const std::uint8_t* data,
                                    std::size_t length) {
  DirectoryEntry& rootEntry = *root_->entry;
  // The root entry's first sector is where a reader finds the mini stream, so its chain is started
  // before any mini block is used.
  if (miniStreamBlocks_.empty()) {
    const std::uint32_t block = AllocateBlock();
    miniStreamBlocks_.push_back(block);
    rootEntry.firstSector = block;
  }
  const std::size_t unit = header_.miniBlockSize;
  std::uint32_t previous = kEndOfChain;
  for (std::size_t offset = 0; offset < length; offset += unit) {
    const std::uint32_t mini = AllocateMiniBlock();
    if (previous == kEndOfChain)
      entry.firstSector = mini;
    else
      miniFat_[previous] = mini;
    previous = mini;
    // Mini block m occupies bytes m x unit up to (m + 1) x unit of miniStream_, so the buffer
    // grows to the end of the highest one in use.
    const std::size_t end = (static_cast<std::size_t>(mini) + 1) * unit;
    if (miniStream_.size() < end) miniStream_.resize(end, 0);
    const std::size_t n = std::min(unit, length - offset);
    std::memcpy(miniStream_.data() + mini * unit, data + offset, n);
    std::memset(miniStream_.data() + mini * unit + n, 0, unit - n);
  }
  // For the root entry, the size is that of the whole mini stream, padding included.
  rootEntry.size = static_cast<std::uint32_t>(miniStream_.size());

  // The mini stream lives in the root's block chain, grown as needed.
  const std::size_t size = header_.blockSize;
  // Rounds up: 1088 bytes in 512-byte blocks need (1088 + 511) / 512 = 3.
  const std::size_t blocks = (miniStream_.size() + size - 1) / size;
  while (miniStreamBlocks_.size() < blocks) {
    // Allocate first and index fat_ afterwards, since allocation may resize it.
    const std::uint32_t block = AllocateBlock();
    fat_[miniStreamBlocks_.back()] = block;
    miniStreamBlocks_.push_back(block);
  }
  // The whole mini stream is written again, including blocks filled by earlier streams, because
  // new data may share a block with old.
  for (std::size_t i = 0; i < blocks; ++i) {
    const std::size_t offset = i * size;
    WriteBlockPadded(miniStreamBlocks_[i], miniStream_.data() + offset,
                     std::min(size, miniStream_.size() - offset));
  }
}

// The result is already marked as the end of a chain, so a caller only links its predecessor to
// it. The search never turns back, as no method here frees a block.
std::uint32_t CCompoundFile::AllocateBlock() {
  for (;;) {
    for (; fatSearch_ < fat_.size(); ++fatSearch_) {
      if (fat_[fatSearch_] == kFreeSect) {
        fat_[fatSearch_] = kEndOfChain;
        return static_cast<std::uint32_t>(fatSearch_++);
      }
    }
    GrowFat();
  }
}

// The new FAT sector covers itself: FAT sector k lies at block 128 x k.
void CCompoundFile::GrowFat() {
  // With 128 entries all taken, the new sector is block 128, the first one it describes itself,
  // and the next free block is 129.
  const auto sector = static_cast<std::uint32_t>(fat_.size());
  fat_.resize(fat_.size() + kEntriesPerFatSector, kFreeSect);
  fat_[sector] = kFatSect;
  fatBlocks_.push_back(sector);
  header_.fatSectors = static_cast<std::uint32_t>(fatBlocks_.size());
  const std::size_t k = fatBlocks_.size() - 1;
  if (k < CompoundFileHeader::kHeaderDifatSlots) {
    header_.difat[k] = sector;
    return;
  }
  // Past the header's 109 slots the numbers go into DIFAT sectors.
  const std::size_t slot = k - CompoundFileHeader::kHeaderDifatSlots;
  // A DIFAT sector is added when the last is full: at FAT sector 109, then at 236, 127 later.
  // AllocateBlock cannot recurse back into growth here, as the FAT has just gained free entries.
  if (slot / kFatNumbersPerDifatSector == difatBlocks_.size()) {
    const std::uint32_t block = AllocateBlock();
    // Replaces the end-of-chain mark; DIFAT sectors are chained through their own last slot, not
    // through the FAT.
    fat_[block] = kDifSect;
    difatBlocks_.push_back(block);
    header_.firstDifatSector = difatBlocks_.front();
    header_.difatSectors = static_cast<std::uint32_t>(difatBlocks_.size());
  }
}

std::uint32_t CCompoundFile::AllocateMiniBlock() {
  for (;;) {
    for (; miniFatSearch_ < miniFat_.size(); ++miniFatSearch_) {
      if (miniFat_[miniFatSearch_] == kFreeSect) {
        miniFat_[miniFatSearch_] = kEndOfChain;
        return static_cast<std::uint32_t>(miniFatSearch_++);
      }
    }
    // The mini FAT lives in ordinary blocks chained through the FAT, so growing it may grow the
    // FAT as well.
    const std::uint32_t block = AllocateBlock();
    if (miniFatBlocks_.empty())
      header_.firstMiniFatSector = block;
    else
      fat_[miniFatBlocks_.back()] = block;
    miniFatBlocks_.push_back(block);
    header_.miniFatSectors = static_cast<std::uint32_t>(miniFatBlocks_.size());
    miniFat_.resize(miniFat_.size() + kEntriesPerFatSector, kFreeSect);
  }
}

void CCompoundFile::WriteBlock(std::uint32_t block, const std::uint8_t* data) {
  // Once a write has failed the rest are skipped, so callers can carry on and test failed_ at the
  // end.
  if (failed_) return;
  // Block n follows the 512-byte header.
  if (!blockFile_.WriteBlock(static_cast<std::uint64_t>(block) + 1, data)) failed_ = true;
}

void CCompoundFile::WriteBlockPadded(std::uint32_t block, const std::uint8_t* data,
                                     std::size_t size) {
  if (size == block_.size()) {
    WriteBlock(block, data);
    return;
  }
  // block_ is a scratch buffer shared with Flush, so its contents do not survive this call.
  std::memcpy(block_.data(), data, size);
  std::memset(block_.data() + size, 0, block_.size() - size);
  WriteBlock(block, block_.data());
}

bool CCompoundFile::Flush() {
  // Directory blocks first: growing the chain may grow the FAT written below.
  const std::size_t perBlock = kEntriesPerDirectoryBlock;
  while (directoryBlocks_.size() * perBlock < entries_.size()) {
    const std::uint32_t block = AllocateBlock();
    fat_[directoryBlocks_.back()] = block;
    directoryBlocks_.push_back(block);
  }

  // The header comes after the directory growth, which may have changed the FAT and DIFAT counts
  // it stores.
  header_.Write(block_.data());
  if (!failed_ && !blockFile_.WriteBlock(0, block_.data())) failed_ = true;

  for (std::size_t k = 0; k < fatBlocks_.size(); ++k) {
    for (std::size_t i = 0; i < kEntriesPerFatSector; ++i)
      PutU32(block_.data() + 4 * i, fat_[k * kEntriesPerFatSector + i]);
    WriteBlock(fatBlocks_[k], block_.data());
  }
  for (std::size_t d = 0; d < difatBlocks_.size(); ++d) {
    for (std::size_t i = 0; i < kFatNumbersPerDifatSector; ++i) {
      // The first DIFAT sector starts at FAT sector 109 and the second at 236; slots past the last
      // FAT sector are marked free.
      const std::size_t k =
          CompoundFileHeader::kHeaderDifatSlots + d * kFatNumbersPerDifatSector + i;
      PutU32(block_.data() + 4 * i, k < fatBlocks_.size() ? fatBlocks_[k] : kFreeSect);
    }
    // The last four bytes hold the number of the next DIFAT sector, or the end mark.
    PutU32(block_.data() + 4 * kFatNumbersPerDifatSector,
           d + 1 < difatBlocks_.size() ? difatBlocks_[d + 1] : kEndOfChain);
    WriteBlock(difatBlocks_[d], block_.data());
  }
  for (std::size_t k = 0; k < miniFatBlocks_.size(); ++k) {
    for (std::size_t i = 0; i < kEntriesPerFatSector; ++i)
      PutU32(block_.data() + 4 * i, miniFat_[k * kEntriesPerFatSector + i]);
    WriteBlock(miniFatBlocks_[k], block_.data());
  }
  for (std::size_t b = 0; b < directoryBlocks_.size(); ++b) {
    for (std::size_t i = 0; i < perBlock; ++i) {
      // An entry's position on disk is its index in entries_, which is what the sibling and child
      // links refer to; the rest of the last block is filled with free entries.
      const std::size_t e = b * perBlock + i;
      std::uint8_t* out = block_.data() + i * DirectoryEntry::kSize;
      if (e < entries_.size())
        entries_[e]->Write(out);
      else
        DirectoryEntry::WriteFree(out);
    }
    WriteBlock(directoryBlocks_[b], block_.data());
  }
  return !failed_;
}

}  // namespace kestrova
