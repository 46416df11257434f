// Records, in order, the calls that decide what survives a power cut: the
// syncs of files and folders and the calls that create, rename or remove
// names. Linked into a test binary, its definitions stand in for the C
// library's for every caller (the shared libraries too) and pass each call on,
// so a test sees the real order the code and SQLite ask for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrova::test {

// One successful call. Paths are absolute with their folders resolved.
struct SyncCall {
  std::string op;  // "sync" (fsync or fdatasync), "rename", "link", "unlink" (any removal), "mkdir"
  std::string path;  // the file synced, or the name a call made, moved or removed
  std::string to;    // the new name of a rename or link
};

// Records while it lives; one at a time.
class SyncRecorder {
 public:
  SyncRecorder();
  ~SyncRecorder();
  SyncRecorder(const SyncRecorder&) = delete;
  SyncRecorder& operator=(const SyncRecorder&) = delete;

  std::vector<SyncCall> Calls() const;

  // Index of the first call at or after from whose op matches and whose path
  // (or, for a rename or link, new name) is the given one; -1 when none.
  int Find(const std::string& op, const std::filesystem::path& path, int from = 0) const;
  // As Find, for the first call whose path starts with prefix.
  int FindPrefix(const std::string& op, const std::string& prefix, int from = 0) const;
  // The calls, one a line, for a failure message.
  std::string Dump() const;
};

// Empty when the calls show a file put in place to survive a power cut: its
// bytes synced under a temporary name, that name renamed or linked onto target
// (and a linked one removed), and then the folder synced. Otherwise what is
// missing, with the calls.
std::string CheckDurableWrite(const SyncRecorder& recorder, const std::filesystem::path& target);

// As CheckDurableWrite, for a folder made and then synced in its parent.
std::string CheckDurableFolder(const SyncRecorder& recorder, const std::filesystem::path& folder);

// The path as the recorder writes it.
std::string Resolved(const std::filesystem::path& path);

}  // namespace kestrova::test
