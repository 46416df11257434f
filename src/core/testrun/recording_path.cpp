/*
 * Tries numbered names until one is free; it creates nothing, so the name is free just at the time
 * of the call.
 */
#include "core/testrun/recording_path.h"

#include <filesystem>
#include <system_error>

namespace kestrova {

std::string FreeRecordingPath(const std::string& folder, const std::string& stem) {
  namespace fs = std::filesystem;
  const fs::path base(folder);
  fs::path candidate = base / (stem + ".avi");
  std::error_code ec;
  // With an error code, a failed lookup counts as not existing and ends the search.
  for (int n = 1; fs::exists(candidate, ec); ++n) {
    candidate = base / (stem + "_" + std::to_string(n) + ".avi");
  }
  return candidate.string();
}

}  // namespace kestrova
