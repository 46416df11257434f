/*
 * Defines fsync, rename, mkdir and their relatives in place of the C library's, passes each call
 * on and, while a SyncRecorder lives, appends the successful ones to one process-wide list. The
 * recorder object holds no data of its own: its constructor empties the list and raises a flag,
 * its destructor lowers the flag. The Check functions then search the list for the required order
 * and return an empty text or what is missing.
 */
#include "core/platform/sync_recorder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace kestrova::test {

namespace {

// Atomic because the wrappers read it without the mutex, from whichever thread makes the call.
std::atomic<bool> g_recording{false};
// Guards g_calls, which wrappers may extend while a test reads it.
std::mutex g_mutex;
std::vector<SyncCall> g_calls;

void Record(const char* op, std::string path, std::string to = {}) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back(SyncCall{op, std::move(path), std::move(to)});
}

std::string FdPath(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  // readlink writes no terminating NUL, so the text is built from the returned length. A failure
  // gives an empty path.
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

template <typename F>
F Real(const char* name) {
  // RTLD_NEXT finds the definition after this one in search order. Calling the plain name would
  // enter the wrapper again without end.
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

std::string Resolved(const std::filesystem::path& path) {
  // Errors go to ec instead of being thrown, because noexcept wrappers call this and an exception
  // leaving them would end the program.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // The name itself may be gone (a rename's old name): resolve only its folder.
  const std::filesystem::path folder =
      std::filesystem::weakly_canonical(absolute.parent_path(), ec);
  return (folder / absolute.filename()).string();
}

SyncRecorder::SyncRecorder() {
  // The old calls are removed before the flag goes up, so the list starts with this recorder's own
  // calls.
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.clear();
  g_recording = true;
}

SyncRecorder::~SyncRecorder() { g_recording = false; }

std::vector<SyncCall> SyncRecorder::Calls() const {
  // Returns a copy made under the lock, so callers can walk it while other threads go on
  // recording.
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_calls;
}

int SyncRecorder::Find(const std::string& op, const std::filesystem::path& path, int from) const {
  const std::string want = Resolved(path);
  const std::vector<SyncCall> calls = Calls();
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(calls.size()); ++i) {
    const SyncCall& c = calls[static_cast<std::size_t>(i)];
    // A rename or link is matched by its new name only; its old name is in path and is not found
    // here.
    if (c.op == op && (c.to.empty() ? c.path : c.to) == want) return i;
  }
  return -1;
}

int SyncRecorder::FindPrefix(const std::string& op, const std::string& prefix, int from) const {
  const std::string want = Resolved(prefix);
  const std::vector<SyncCall> calls = Calls();
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(calls.size()); ++i) {
    const SyncCall& c = calls[static_cast<std::size_t>(i)];
    // rfind with position 0 tests only the start of the path. Unlike Find, this compares the old
    // name of a rename or link.
    if (c.op == op && c.path.rfind(want, 0) == 0) return i;
  }
  return -1;
}

std::string SyncRecorder::Dump() const {
  std::string out;
  int i = 0;
  for (const SyncCall& c : Calls()) {
    // The printed number is the index that Find returns.
    out += std::to_string(i++) + " " + c.op + " " + c.path;
    if (!c.to.empty()) out += " -> " + c.to;
    out += "\n";
  }
  return out;
}

// Example: 0 sync temp, 1 link temp to target, 2 unlink temp, 3 sync folder. placed is 1, the sync
// at 0 lies before it, last becomes 2, and the folder sync is searched from 3 on.
std::string CheckDurableWrite(const SyncRecorder& recorder, const std::filesystem::path& target) {
  const std::vector<SyncCall> calls = recorder.Calls();
  const std::string want = Resolved(target);
  int placed = -1;
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    const SyncCall& c = calls[static_cast<std::size_t>(i)];
    // No break: when the target was replaced several times, the last placement counts.
    if ((c.op == "rename" || c.op == "link") && c.to == want) placed = i;
  }
  if (placed < 0) return "never renamed or linked onto " + want + "\n" + recorder.Dump();
  const std::string temp = calls[static_cast<std::size_t>(placed)].path;
  const int synced = recorder.Find("sync", temp);
  if (synced < 0 || synced > placed)
    return "the bytes were not synced before they took the name\n" + recorder.Dump();
  int last = placed;
  // A rename takes the old name away itself, but a link leaves both names, so the removal must
  // follow, and the folder sync must come after that.
  if (calls[static_cast<std::size_t>(placed)].op == "link") {
    last = recorder.Find("unlink", temp, placed);
    if (last < 0) return "the temporary name stays\n" + recorder.Dump();
  }
  if (recorder.Find("sync", std::filesystem::path(want).parent_path(), last + 1) < 0)
    return "the folder was not synced after the name changed\n" + recorder.Dump();
  return {};
}

std::string CheckDurableFolder(const SyncRecorder& recorder, const std::filesystem::path& folder) {
  const int made = recorder.Find("mkdir", folder);
  if (made < 0) return "never made " + Resolved(folder) + "\n" + recorder.Dump();
  // The search starts behind the mkdir, since an earlier sync of the parent cannot have covered
  // the new name.
  if (recorder.Find("sync", std::filesystem::path(Resolved(folder)).parent_path(), made + 1) < 0)
    return "not synced in its parent after it was made\n" + recorder.Dump();
  return {};
}

}  // namespace kestrova::test

using kestrova::test::FdPath;
using kestrova::test::g_recording;
using kestrova::test::Real;
using kestrova::test::Record;
using kestrova::test::Resolved;

extern "C" {

int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  const int rc = real(fd);
  // Failed calls are left out, as they secured nothing.
  if (rc == 0 && g_recording) Record("sync", FdPath(fd));
  return rc;
}

int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  const int rc = real(fd);
  // Recorded under the same op as fsync, so the checks accept either call.
  if (rc == 0 && g_recording) Record("sync", FdPath(fd));
  return rc;
}

int rename(const char* from, const char* to) noexcept {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  const int rc = real(from, to);
  // By now the old name is gone; Resolved copes because it follows links only in the folder part.
  if (rc == 0 && g_recording) Record("rename", Resolved(from), Resolved(to));
  return rc;
}

int link(const char* from, const char* to) noexcept {
  static const auto real = Real<int (*)(const char*, const char*)>("link");
  const int rc = real(from, to);
  if (rc == 0 && g_recording) Record("link", Resolved(from), Resolved(to));
  return rc;
}

int unlink(const char* path) noexcept {
  static const auto real = Real<int (*)(const char*)>("unlink");
  const int rc = real(path);
  if (rc == 0 && g_recording) Record("unlink", Resolved(path));
  return rc;
}

int remove(const char* path) noexcept {
  static const auto real = Real<int (*)(const char*)>("remove");
  const int rc = real(path);
  // remove and rmdir share the op of unlink, so a search for a removal finds each of them.
  if (rc == 0 && g_recording) Record("unlink", Resolved(path));
  return rc;
}

int rmdir(const char* path) noexcept {
  static const auto real = Real<int (*)(const char*)>("rmdir");
  const int rc = real(path);
  if (rc == 0 && g_recording) Record("unlink", Resolved(path));
  return rc;
}

int mkdir(const char* path, mode_t mode) noexcept {
  static const auto real = Real<int (*)(const char*, mode_t)>("mkdir");
  const int rc = real(path, mode);
  if (rc == 0 && g_recording) Record("mkdir", Resolved(path));
  return rc;
}

}  // extern "C"
