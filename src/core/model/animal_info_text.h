// The stored text of an experiment design (the bytes of the AnimalInfo
// column): "AnimalGroup"/"GroupNum", then per group "Group<i>" with its name,
// animal count and values, then "EditAnimal"/"EditAnimalNumber" and per
// animal whose values were set one by one "Animal<a>" with its name and values.
//
// Groups are written in ascending order and read back as orders 0..n-1, so a
// reopened design keeps its groups' sequence (see experiment_design.h).
//
// Every count read is checked before anything is allocated: groups against
// the design's 20, animals per group against kMaxAnimalCount, values against
// kMaxFieldCount and the keys their section really holds, edited animals
// against the sections of the text. A text
// claiming more is damaged and refused whole, so a few bytes can never make
// the design allocate without bound.
#pragma once

#include <memory>

#include "core/model/ini_file.h"

namespace kestrova {

class CExperimentDesign;

// A design without groups writes nothing and answers true: it is stored as an
// empty text. False when a value could not be written (a line break in it)
// or a values list is longer than the reader accepts (kMaxFieldCount).
bool WriteAnimalInfo(const CExperimentDesign& design, CIniFile& ini);

// The design of the text into out, null when it has no group ("GroupNum"
// missing or below 1). Groups that cannot be made (empty or overlong name, a
// negative count) and animals that match none are skipped. False, out
// untouched, for a text whose counts claim more than it or the design holds.
bool ReadAnimalInfo(const CIniFile& ini, std::unique_ptr<CExperimentDesign>& out);

}  // namespace kestrova
