/*
 * Builds a file under a temporary name and puts it in place only at the end. Create picks between
 * a temporary file and writing in place, and an empty tempPath_ carries that choice to Close and
 * Discard. WriteBlock and ReadBlock address blocks by number, so blocks may be written in any
 * order. The first failed write sets failed_, after which WriteBlock refuses further work and
 * Close drops the temporary file instead of renaming it.
 */
#include "results/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "platform/number_text.h"

namespace kestrova {

namespace {

// A bare name gives ".", and "/x" gives "/" rather than an empty string, so the result can always
// be opened as a folder.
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
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  // The temporary file shares the target's folder because rename cannot move a file between file
  // systems.
  const std::string stem = FolderOf(target) + "/." + BaseOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem + FormatInt(::getpid()) + "-" + FormatInt(counter++) + "-" +
                       FormatInt(seed() & 0xFFFFFF) + ".tmp";
    // O_EXCL makes the call fail if the name exists, so another writer's file is never opened;
    // only that failure is worth a new name.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      tempPath = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// pwrite may store fewer bytes than asked, so the loop goes on from where it stopped and retries
// after a signal.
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
  path_.clear();
  tempPath_.clear();
  openFlags_ = 0;
  fd_ = -1;
  failed_ = false;
  blockCount_ = 0;
}

bool CBlockFile::Create(const std::string& path) {
  Discard();
  if (path.empty()) return false;
  std::string target = path;
  struct stat st {};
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
  // Without O_CREAT or a temporary name, temp stays empty, which tells Close to skip the sync and
  // the rename.
  if (exists && !S_ISREG(st.st_mode)) {
    openFlags_ = O_RDWR | O_CLOEXEC;
    fd = ::open(target.c_str(), openFlags_);
  } else {
    openFlags_ = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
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
  path_ = target;
  tempPath_ = temp;
  fd_ = fd;
  failed_ = false;
  blockCount_ = 0;
  return true;
}

bool CBlockFile::WriteBlock(std::uint64_t n, const std::uint8_t* data) {
  if (fd_ < 0 || failed_) return false;
  // The limit keeps n x 512 within a signed 64-bit offset.
  if (n >= static_cast<std::uint64_t>(LLONG_MAX) / kBlockSize ||
      !WriteAll(fd_, data, kBlockSize, static_cast<off_t>(n * kBlockSize))) {
    failed_ = true;
    return false;
  }
  // The count is the highest block written plus one: writing block 5 first gives 6, and in a
  // regular file the skipped blocks read as zeros.
  if (n >= blockCount_) blockCount_ = n + 1;
  return true;
}

bool CBlockFile::ReadBlock(std::uint64_t n, std::uint8_t* data) const {
  if (fd_ < 0 || n >= blockCount_) return false;
  std::size_t done = 0;
  while (done < kBlockSize) {
    const ssize_t got =
        ::pread(fd_, data + done, kBlockSize - done, static_cast<off_t>(n * kBlockSize + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool CBlockFile::Close() {
  if (fd_ < 0) return false;
  bool ok = !failed_;
  // A device cannot be synced; a regular file must be on disk before it
  // replaces the old one.
  if (ok && !tempPath_.empty() && ::fsync(fd_) != 0) ok = false;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (!tempPath_.empty()) {
    // The rename comes after the sync and the close, so a late write error still leaves the old
    // file in place.
    if (ok && ::rename(tempPath_.c_str(), path_.c_str()) != 0) ok = false;
    if (!ok) {
      ::unlink(tempPath_.c_str());
    } else {
      // The file's own sync does not cover its name; syncing the folder makes the rename durable.
      const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);  // best effort: the rename itself has succeeded
        ::close(dir);
      }
    }
  }
  Reset();
  return ok;
}

void CBlockFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    // Writing in place leaves nothing to unlink, and bytes already sent to the device stay there.
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  }
  Reset();
}

}  // namespace kestrova
