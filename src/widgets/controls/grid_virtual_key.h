// The one map from Qt key codes to the virtual-key codes the grid and its
// in-place edit act on.
#pragma once

#include "widgets/controls/grid_types.h"

namespace kestrova {

// The VK_ code of a Qt key ('A'..'Z' for letters), or 0 for a key the grid
// does not act on.
int VirtualKeyOf(int qtKey);

// Page and arrow keys: the keys that leave an edit opened by typing.
inline bool IsArrowOrPageKey(int vk) {
  return vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_LEFT && vk <= VK_DOWN);
}

}  // namespace kestrova
