// The stored text of an experiment design (the bytes of the AnimalInfo
// column): "AnimalGroup"/"GroupNum", then per group "Group<i>" with its name,
// animal count and values, then "EditAnimal"/"EditAnimalNumber" and per
// animal whose values were set one by one "Animal<a>" with its name and values.
//
// Groups are written in ascending order and read back as orders 0..n-1, so a
// reopened design keeps its groups' sequence (see experiment_design.h).
// Every count read is bounded before use: at most 20 groups, and no more
// values or animals than the text has bytes.
#pragma once

#include <memory>

#include "model/ini_file.h"

namespace kestrova {

class CExperimentDesign;

// A design without groups writes nothing and answers true: it is stored as an
// empty text. False when a value could not be written (a line break in it).
bool WriteAnimalInfo(const CExperimentDesign& design, CIniFile& ini);

// The design of the text, or null when it has no group ("GroupNum" missing or
// below 1). Groups that cannot be made (empty or overlong name, bad count) and
// animals that match none are skipped.
std::unique_ptr<CExperimentDesign> ReadAnimalInfo(const CIniFile& ini);

}  // namespace kestrova
