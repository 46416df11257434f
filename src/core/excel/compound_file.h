// Writes a new compound file (major version 3, 512-byte sectors, 64-byte mini
// sectors, mini stream below 4096 bytes): the container of Excel 97-2003
// workbooks. The allocation tables and the directory stay in memory and are
// written again after every operation; reading files and shrinking streams are
// not supported.
//
// The file is written under a temporary name (see CBlockFile) and only takes
// the place of the target when Close finds every write succeeded, so a failed
// export leaves an existing file as it was.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/excel/block_file.h"
#include "core/excel/compound_file_header.h"
#include "core/excel/directory_entry.h"
#include "core/excel/directory_tree_node.h"

namespace kestrova {

class CCompoundFile {
 public:
  // Results of MakeStream, MakeStorage and WriteFile.
  enum Status : int {
    kOk = 1,
    kNotFound = -4,     // the stream to write, or a storage on its path, does not exist
    kNameTooLong = -5,  // a name of more than 31 UTF-16 units
    kNameExists = -6,   // the storage holds an entry of that name already
    kWriteFailed = -7,  // the file is not open, a write failed, or the stream is too long
    kBadName = -8,      // an empty name, or a narrow text that is not UTF-8
  };

  CCompoundFile();
  ~CCompoundFile();  // closes
  CCompoundFile(const CCompoundFile&) = delete;
  CCompoundFile& operator=(const CCompoundFile&) = delete;

  // Closes a file still open, then starts a new one. False when the file cannot
  // be created or its first blocks cannot be written.
  bool Create(const std::string& path);
  bool Create(std::u16string_view path);

  // Paths are relative to the current storage, or absolute with a leading
  // backslash; missing storages on the way are made.
  int MakeStream(std::string_view path);
  int MakeStream(std::u16string_view path);
  int MakeStorage(std::string_view path);
  int MakeStorage(std::u16string_view path);

  // Writes the whole content of an existing stream.
  int WriteFile(std::string_view path, const void* data, std::size_t length);
  int WriteFile(std::u16string_view path, const void* data, std::size_t length);

  // Frees everything and puts the file in place. True only when a file was open
  // and every write, the sync, the close and the rename succeeded.
  bool Close();
  // Frees everything without putting the file in place.
  void Discard();

  bool IsOpen() const { return m_blockFile.IsOpen(); }

 private:
  static constexpr std::size_t kEntriesPerFatSector = 128;
  static constexpr std::size_t kFatNumbersPerDifatSector = 127;
  static constexpr std::size_t kEntriesPerDirectoryBlock = 4;
  static constexpr std::size_t kMaxStreamLength = 0x7FFFFFFF;

  void Reset();
  int MakeEntry(std::u16string_view path, std::uint8_t type);
  // Resolves a backslash-separated storage path from the current storage; null
  // when a component is missing (or not a storage) and create is false.
  DirectoryTreeNode* WalkStorages(std::u16string_view path, bool create);
  DirectoryTreeNode* AddChild(DirectoryTreeNode* parent, std::u16string_view name,
                              std::uint8_t type);
  std::uint32_t AllocateBlock();
  void GrowFat();
  std::uint32_t AllocateMiniBlock();
  void WriteBlock(std::uint32_t block, const std::uint8_t* data);
  void WriteBlockPadded(std::uint32_t block, const std::uint8_t* data, std::size_t size);
  void WriteStreamBlocks(DirectoryEntry& entry, const std::uint8_t* data, std::size_t length);
  void WriteMiniStream(DirectoryEntry& entry, const std::uint8_t* data, std::size_t length);
  bool Flush();

  std::array<std::uint8_t, CBlockFile::kBlockSize> m_block{};
  CBlockFile m_blockFile;
  CompoundFileHeader m_header;
  std::vector<std::uint32_t> m_fat;
  std::vector<std::uint32_t> m_miniFat;
  std::unique_ptr<DirectoryTreeNode> m_root;
  DirectoryTreeNode* m_current = nullptr;
  std::vector<std::unique_ptr<DirectoryEntry>> m_entries;
  std::vector<DirectoryTreeNode*> m_savedCurrent;

  // Where the tables live, in chain order.
  std::vector<std::uint32_t> m_fatBlocks;
  std::vector<std::uint32_t> m_difatBlocks;
  std::vector<std::uint32_t> m_miniFatBlocks;
  std::vector<std::uint32_t> m_directoryBlocks;
  std::vector<std::uint32_t> m_miniStreamBlocks;
  std::vector<std::uint8_t> m_miniStream;
  // Nothing is ever freed, so the first free entry only moves forward.
  std::size_t m_fatSearch = 0;
  std::size_t m_miniFatSearch = 0;
  bool m_failed = false;
};

}  // namespace kestrova
