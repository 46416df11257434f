// The program's own window messages. A page answers OnMessage(id, wParam, lParam);
// sending is a synchronous call.
#pragma once

#include <cstdint>

namespace kestrova {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr unsigned WM_USER = 1024;
inline constexpr unsigned WM_SHAPE_NAMED = 1026;
inline constexpr unsigned WM_OUTLINE_DRAWN = 1027;
inline constexpr unsigned WM_OUTLINE_DELETED = 1032;
inline constexpr unsigned WM_DESIGN_CHANGED = 1039;
inline constexpr unsigned WM_DESIGN_LISTS_CHANGED = 1040;
inline constexpr unsigned WM_TAB_CLICKED = 1049;
inline constexpr unsigned WM_EXPERIMENT_LOCKED = 1094;
inline constexpr unsigned WM_PROGRESS = 1124;
inline constexpr unsigned WM_TIME_SEGMENTS_CHANGED = 1144;
inline constexpr unsigned WM_RULER_MOVED = 1154;
inline constexpr unsigned WM_SHAPE_EDITED = 1164;
inline constexpr unsigned WM_TRACK_RESULTS_STORED = 1184;
inline constexpr unsigned WM_ANIMAL_FIELDS_CHANGED = 1194;
inline constexpr unsigned WM_EXPERIMENT_OPENED = 1234;
inline constexpr unsigned WM_GRID_CELL_EDITED = 1324;
inline constexpr unsigned WM_PLATFORM_PARAMS_CHANGED = 1424;
inline constexpr unsigned WM_EDIT_REFUSED = 1924;

// Something that answers window messages (pages, the main frame).
class IMessageTarget {
 public:
  virtual ~IMessageTarget() = default;
  virtual LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) = 0;
};

}  // namespace kestrova
