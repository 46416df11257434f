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
// The main frame to the acquisition page when the window is to close during a
// test. wParam kExitQuery: answers 1 when a test or a batch runs, with the
// source paused for the question; kExitEndTest: the batch stops and the test
// is ended and stored; kExitResume: the test goes on.
inline constexpr unsigned WM_EXIT_DURING_TEST = 1944;
enum : WPARAM { kExitQuery = 0, kExitEndTest = 1, kExitResume = 2 };

// The workbench's own messages: the settings pages to the workbench.
inline constexpr unsigned WM_VIDEO_SOURCE_CHOSEN = 1025;
inline constexpr unsigned WM_DETECT_METHOD_CHANGED = 1028;
inline constexpr unsigned WM_BINARY_THRESH_CHANGED = 1029;
inline constexpr unsigned WM_IMMOBILITY_SPEED_CHANGED = 1030;
inline constexpr unsigned WM_GRAB_BACKGROUND = 1031;
inline constexpr unsigned WM_DETECT_POSITION_CHANGED = 1054;
inline constexpr unsigned WM_TEST_DELAY_CHANGED = 1065;
inline constexpr unsigned WM_ZONE_INFO_CHANGED = 1084;
inline constexpr unsigned WM_LIST_CELL_EDITED = 1134;
inline constexpr unsigned WM_EVENT_KEYS_CHANGED = 1174;
inline constexpr unsigned WM_MOUSE_SIZE_CHANGED = 1444;
inline constexpr unsigned WM_TRIGGER_TIME_CHANGED = 1824;
inline constexpr unsigned WM_MOUSE_CONTRAST_CHANGED = 1934;
inline constexpr unsigned WM_DILATE_EROSION_CHANGED = 1936;

// Something that answers window messages (pages, the main frame).
class IMessageTarget {
 public:
  virtual ~IMessageTarget() = default;
  virtual LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) = 0;
};

}  // namespace kestrova
