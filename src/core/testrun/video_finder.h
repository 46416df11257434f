// The videos of a batch folder: every ".avi" file (in any case) below it,
// subfolders first, each folder's entries in name order, paths as found.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

std::vector<std::string> FindVideos(const std::string& folder);

}  // namespace kestrova
