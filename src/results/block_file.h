// The file under a compound file, written in 512-byte blocks; block n lies at
// byte n x 512 (block 0 is the header).
//
// Writing never harms the file it replaces: a regular file (or a new name) is
// written under a temporary name in the same folder and renamed into place only
// when Close finds that every write, the sync and the close succeeded. A device
// or other special file cannot be replaced by a rename, so it is written in
// place, with every write still checked.
#pragma once

#include <cstdint>
#include <string>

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
  bool IsOpen() const { return fd_ >= 0; }
  // Whether a write has failed since Create; such a file is never put in place.
  bool Failed() const { return failed_; }

  bool WriteBlock(std::uint64_t n, const std::uint8_t* data);
  bool ReadBlock(std::uint64_t n, std::uint8_t* data) const;

  // Syncs, closes and renames the file into place. False when the file was not
  // open or anything failed; the target is then as it was before Create.
  bool Close();
  // Closes without putting the file in place.
  void Discard();

  const std::string& FileName() const { return path_; }
  std::uint64_t BlockCount() const { return blockCount_; }
  std::uint64_t ByteTotal() const { return blockCount_ * kBlockSize; }

 private:
  void Reset();

  std::string path_;      // the file to make or replace
  std::string tempPath_;  // empty when writing in place
  int openFlags_ = 0;
  int fd_ = -1;
  bool failed_ = false;
  std::uint64_t blockCount_ = 0;
};

}  // namespace kestrova
