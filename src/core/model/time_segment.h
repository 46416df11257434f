// A named analysis time window of a platform, in whole seconds from the start
// of a test. Segments live only in memory with their platform.
#pragma once

#include <cstddef>
#include <string>

namespace kestrova {

struct TimeSegment {
  static constexpr std::size_t kNameSize = 52;  // a name holds at most 51 bytes

  std::string name;
  int start = 0;
  int end = 0;
};

}  // namespace kestrova
