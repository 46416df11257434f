// Thrown by zone operations given an index or a kind they do not support (a
// defining point, a handle number, a vertex on a non-polygon). Callers never
// pass such values, so this marks a programming error; it carries the code 1.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrova {

class CShapeException : public std::logic_error {
 public:
  explicit CShapeException(const std::string& what) : std::logic_error(what) {}
  int Code() const { return 1; }
};

}  // namespace kestrova
