// Where the program keeps its data: $KESTROVA_HOME when set, else
// $XDG_DATA_HOME/kestrova, else ~/.local/share/kestrova.
#pragma once

#include <filesystem>
#include <string_view>

namespace kestrova {

std::filesystem::path GetDataRoot();

// Whether path lies inside the data root (after resolving "..", not following
// links past the root). Checked before anything deletes a folder.
bool IsInsideDataRoot(const std::filesystem::path& path);

// Names that become file or folder names: not empty, not "." or "..", none of
// \ / : * ? " < > | and no control characters.
bool IsValidPathName(std::string_view name);

}  // namespace kestrova
