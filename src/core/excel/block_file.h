// The file under a compound file, written in 512-byte blocks; block n lies at
// byte n x 512 (block 0 is the header).
//
// Writing never harms the file it replaces: a regular file (or a new name) is
// written under a temporary name in the same folder and renamed into place only
// when Close finds that every write, the sync and the close succeeded; Close
// reports success only once the folder holding the new name is synced. A device
// or other special file cannot be replaced by a rename, so it is written in
// place, with every write still checked.
//
// Blocks are gathered into one run of consecutive blocks in memory and reach
// the file in large writes: when a block falls outside the run, when the run is
// full, and on FlushWrites and Close. A write error therefore shows at the call
// that makes the run reach the file; Failed() and Close() always report it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

class CBlockFile {
 public:
  static constexpr std::size_t kBlockSize = 512;

  CBlockFile() = default;
  ~CBlockFile();  // drops a file that was not closed
  CBlockFile(const CBlockFile&) = delete;
  CBlockFile& operator=(const CBlockFile&) = delete;

  // Starts a new, empty file that is to replace path. Drops a file still open.
  bool Create(const std::string& path);
  bool IsOpen() const { return m_fd >= 0; }
  // Whether a write has failed since Create; such a file is never put in place.
  bool Failed() const { return m_failed; }

  // Largest run kept in memory before it is written.
  static constexpr std::size_t kRunLimit = 2048;

  bool WriteBlock(std::uint64_t n, const std::uint8_t* data);
  bool ReadBlock(std::uint64_t n, std::uint8_t* data) const;
  // Writes the gathered run; false when this or an earlier write failed.
  bool FlushWrites();

  // Syncs, closes and renames the file into place. False when the file was not
  // open or anything failed; the target is then as it was before Create.
  bool Close();
  // Closes without putting the file in place.
  void Discard();

  const std::string& FileName() const { return m_path; }
  std::uint64_t BlockCount() const { return m_blockCount; }
  std::uint64_t ByteTotal() const { return m_blockCount * kBlockSize; }

 private:
  void Reset();
  std::uint64_t RunEnd() const { return m_runStart + m_run.size() / kBlockSize; }

  std::string m_path;      // the file to make or replace
  std::string m_tempPath;  // empty when writing in place
  int m_openFlags = 0;
  int m_fd = -1;
  bool m_failed = false;
  std::uint64_t m_blockCount = 0;  // blocks written, gathered ones included
  std::uint64_t m_fileBlocks = 0;  // blocks that have reached the file
  // Blocks [m_runStart, RunEnd()) not yet written; a block skipped inside the
  // run lies past the file's end, so the zeros it holds replace nothing.
  std::uint64_t m_runStart = 0;
  std::vector<std::uint8_t> m_run;
};

}  // namespace kestrova
