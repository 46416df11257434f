// The bits of the platform change mask (m_dwPlatformDirty of the program's shared objects): which
// edits of the current platform are not yet stored. The workbench sets them; the platform store
// reads the mask it is given and stores, for each bit, its group.
#pragma once

#include <cstdint>

namespace kestrova {

constexpr std::uint32_t PLATFORM_DIRTY_RULER = 0x1;             // Ruler row
constexpr std::uint32_t PLATFORM_DIRTY_ZONE_SHAPES = 0x2;       // each stored zone's text
constexpr std::uint32_t PLATFORM_DIRTY_ZONES = 0x4;             // zone rows replaced
constexpr std::uint32_t PLATFORM_DIRTY_VIDEO_SOURCE = 0x20;     // source columns
constexpr std::uint32_t PLATFORM_DIRTY_TEST_TIMING = 0x40;      // timing columns
constexpr std::uint32_t PLATFORM_DIRTY_TIME_SEGMENTS = 0x80;    // nothing: never stored
constexpr std::uint32_t PLATFORM_DIRTY_EVENT_KEYS = 0x100;      // EventSet
constexpr std::uint32_t PLATFORM_DIRTY_DETECTION = 0x200;       // detection columns
constexpr std::uint32_t PLATFORM_DIRTY_BACKGROUND = 0x400;      // picture, only with 0x200
constexpr std::uint32_t PLATFORM_DIRTY_THRESHOLDS = 0x800;      // state-threshold columns
constexpr std::uint32_t PLATFORM_DIRTY_ANIMAL_FIELDS = 0x1000;  // field rows replaced
constexpr std::uint32_t PLATFORM_DIRTY_TRIGGER_TIME = 0x2000;   // no step of its own
constexpr std::uint32_t PLATFORM_DIRTY_TRIGGER = 0x4000;        // trigger rows replaced
// The bits stored in the PlatformSetting row.
constexpr std::uint32_t PLATFORM_DIRTY_ROW_GROUPS = 0xF60;

}  // namespace kestrova
