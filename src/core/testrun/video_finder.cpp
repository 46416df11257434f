/*
 * Walks a folder tree depth first and returns the paths of its .avi files, those in subfolders
 * ahead of the folder's own; an empty folder name gives an empty list.
 */
#include "core/testrun/video_finder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kestrova {

namespace {

namespace fs = std::filesystem;

bool IsAvi(const fs::path& path) {
  std::string ext = path.extension().string();
  // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
  // would be undefined.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".avi";
}

void Collect(const fs::path& folder, std::vector<std::string>& out, int depth) {
  // Deep enough for any real folder tree; a link loop stops here.
  if (depth > 64) return;
  std::error_code ec;
  std::vector<fs::path> folders, files;
  // A listing error ends this folder only; entries gathered before it are kept.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      folders.push_back(it->path());
    } else if (it->is_regular_file(typeError) && IsAvi(it->path())) {
      files.push_back(it->path());
    }
  }
  // Directory iteration has no specified order, so sorting keeps the result repeatable.
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : folders) Collect(f, out, depth + 1);
  for (const fs::path& f : files) out.push_back(f.string());
}

}  // namespace

std::vector<std::string> FindVideos(const std::string& folder) {
  std::vector<std::string> out;
  if (!folder.empty()) Collect(fs::path(folder), out, 0);
  return out;
}

}  // namespace kestrova
