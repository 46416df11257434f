/*
 * Builds a file out of 512-byte blocks, normally under a temporary name that Close renames over
 * the target. WriteBlock collects neighbouring blocks in m_run, FlushWrites sends the run to the
 * file, and ReadBlock looks in the run before the file. The first failed write sets m_failed,
 * which refuses further writes and makes Close remove the temporary file. An empty m_tempPath
 * marks a target written in place, and Reset returns the object to its unopened state.
 */
#include "core/excel/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/platform/durable_sync.h"
#include "core/platform/number_text.h"

namespace kestrova {

namespace {

// "out.xls" gives ".", "/out.xls" gives "/" and "/data/out.xls" gives "/data".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a fresh file beside target whose name no one else uses.
int OpenTempBeside(const std::string& target, std::string& tempPath) {
  // The process id separates processes, and the atomic counter separates calls on different
  // threads of one process.
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const std::string stem = FolderOf(target) + "/." + BaseOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem + FormatInt(::getpid()) + "-" + FormatInt(counter++) + "-" +
                       FormatInt(seed() & 0xFFFFFF) + ".tmp";
    // O_EXCL makes the open fail on a name already in use instead of sharing that file; only this
    // failure is worth another name.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      tempPath = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// pwrite may take fewer bytes than asked, so the loop moves data, size and offset on by what was
// written.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

CBlockFile::~CBlockFile() { Discard(); }

void CBlockFile::Reset() {
  m_path.clear();
  m_tempPath.clear();
  m_openFlags = 0;
  m_fd = -1;
  m_failed = false;
  m_blockCount = 0;
  m_fileBlocks = 0;
  m_runStart = 0;
  // Swapping with an empty vector gives the memory back; clear would keep the capacity.
  std::vector<std::uint8_t>().swap(m_run);
}

bool CBlockFile::Create(const std::string& path) {
  Discard();
  if (path.empty()) return false;
  std::string target = path;
  struct stat st {};
  // For a dangling link realpath fails, and the target stays the path of the link itself.
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link points at, as writing through it would.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;

  int fd = -1;
  std::string temp;
  // temp stays empty on this branch, which is how Close and Discard know there is nothing to
  // rename or remove.
  if (exists && !S_ISREG(st.st_mode)) {
    m_openFlags = O_RDWR | O_CLOEXEC;
    fd = ::open(target.c_str(), m_openFlags);
  } else {
    m_openFlags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
    fd = OpenTempBeside(target, temp);
    // The new file keeps the permissions of the one it replaces.
    if (fd >= 0 && exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      fd = -1;
    }
  }
  if (fd < 0) {
    Reset();
    return false;
  }
  m_path = target;
  m_tempPath = temp;
  m_fd = fd;
  m_failed = false;
  m_blockCount = 0;
  // 2048 blocks of 512 bytes, 1 MiB, so a growing run does not reallocate.
  m_run.reserve(kRunLimit * kBlockSize);
  return true;
}

bool CBlockFile::WriteBlock(std::uint64_t n, const std::uint8_t* data) {
  if (m_fd < 0 || m_failed) return false;
  // Keeps the byte offset n * kBlockSize within a signed 64-bit value.
  if (n >= static_cast<std::uint64_t>(LLONG_MAX) / kBlockSize) {
    m_failed = true;
    return false;
  }
  const bool inRun = !m_run.empty() && n >= m_runStart && n < RunEnd();
  // Say the run holds blocks 10 and 11 and the file has 5 blocks. Block 14 then extends the run to
  // 10..14, with 12 and 13 as zeros. A block before the run, or 2048 or more past its start,
  // flushes it and begins a new one.
  if (!inRun) {
    // Blocks skipped on the way to n must lie past the file's end, else the
    // zeros standing in for them would overwrite what the file holds.
    const bool extends =
        !m_run.empty() && n >= RunEnd() && RunEnd() >= m_fileBlocks && n - m_runStart < kRunLimit;
    if (!extends) {
      if (!FlushWrites()) return false;
      m_runStart = n;
    }
    // After a flush the run is empty and starts at n, so this makes room for exactly one block.
    m_run.resize((n - m_runStart + 1) * kBlockSize, 0);
  }
  std::memcpy(m_run.data() + (n - m_runStart) * kBlockSize, data, kBlockSize);
  if (n >= m_blockCount) m_blockCount = n + 1;
  return true;
}

bool CBlockFile::FlushWrites() {
  if (m_fd < 0 || m_failed) return false;
  if (m_run.empty()) return true;
  const bool ok =
      WriteAll(m_fd, m_run.data(), m_run.size(), static_cast<off_t>(m_runStart * kBlockSize));
  // The maximum matters when an earlier part of the file is rewritten: that must not lower the
  // count of blocks the file holds.
  if (ok)
    m_fileBlocks = std::max(m_fileBlocks, RunEnd());
  else
    m_failed = true;
  m_run.clear();
  return ok;
}

bool CBlockFile::ReadBlock(std::uint64_t n, std::uint8_t* data) const {
  if (m_fd < 0 || n >= m_blockCount) return false;
  // The run may hold a newer copy than the file, or the only one, so it is asked first.
  if (!m_run.empty() && n >= m_runStart && n < RunEnd()) {
    std::memcpy(data, m_run.data() + (n - m_runStart) * kBlockSize, kBlockSize);
    return true;
  }
  std::size_t done = 0;
  while (done < kBlockSize) {
    const ssize_t got =
        ::pread(m_fd, data + done, kBlockSize - done, static_cast<off_t>(n * kBlockSize + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before the block was full; data may then be partly filled.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool CBlockFile::Close() {
  if (m_fd < 0) return false;
  bool ok = FlushWrites();
  // A device cannot be synced; a regular file must be on disk before it
  // replaces the old one.
  if (ok && !m_tempPath.empty() && ::fsync(m_fd) != 0) ok = false;
  // The descriptor is closed even after a failed flush or sync, and an error reported here also
  // prevents the rename.
  if (::close(m_fd) != 0) ok = false;
  m_fd = -1;
  if (!m_tempPath.empty()) {
    if (ok && ::rename(m_tempPath.c_str(), m_path.c_str()) != 0) ok = false;
    if (!ok) {
      ::unlink(m_tempPath.c_str());
    } else if (!SyncFolder(FolderOf(m_path))) {
      ok = false;  // in place, but a power cut could still take the new name back
    }
  }
  Reset();
  return ok;
}

// Create and the destructor call this too; with no file open it only resets. For a target written
// in place, blocks already flushed stay there.
void CBlockFile::Discard() {
  if (m_fd >= 0) {
    ::close(m_fd);
    if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
  }
  Reset();
}

}  // namespace kestrova
