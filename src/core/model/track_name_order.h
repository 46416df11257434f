// The order in which tracks are listed: by group (the design's order; groups
// not in the design first), then animal number, then track number, all read
// from the track name "<group>-动物 <animal>-<track>". Names that agree on all
// three are ordered by their bytes, so distinct names never compare equal.
//
// The design is read at each comparison: sort afresh after it changed, and
// never key a container on this order.
#pragma once

#include <string_view>

namespace kestrova {

class CExperimentDesign;

struct TrackNameKey {
  int group = -1;  // the group's order, -1 when not in the design
  int animal = 0;
  int track = 0;
};

TrackNameKey ParseTrackName(std::string_view name, const CExperimentDesign* design);

// True when a is listed before b.
bool CompareTrackNames(std::string_view a, std::string_view b, const CExperimentDesign* design);

// Whether the animal name is "<group>-动物 <n>" of exactly that group.
bool IsAnimalOfGroup(std::string_view animalName, std::string_view group);

}  // namespace kestrova
