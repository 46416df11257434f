/*
 * Takes over a field's name, unit and description by moving the strings, and stores the type as
 * given.
 */
#include "core/model/animal_field.h"

#include <utility>

namespace kestrova {

CAnimalField::CAnimalField(std::string name, int type, std::string unit, std::string description)
    : FiledName(std::move(name)),
      FieldType(type),
      FieldUnit(std::move(unit)),
      FieldDiscription(std::move(description)) {}

}  // namespace kestrova
