// One row of a zone mask. A mask is an ordered map from row y to its ScanLine;
// each row occurs once. Whether a segment's ends belong to the zone depends on
// the operation that reads it (see the shapes).
//
// The stored form once held ten segments per row; a polygon row with more inside
// parts than that would overflow it. Here every segment is kept, and the
// detector reads this form directly, so no part of a row is ever dropped.
#pragma once

#include <map>
#include <vector>

struct ScanSegment {
  int start = 0;
  int end = 0;
  friend bool operator==(const ScanSegment&, const ScanSegment&) = default;
};

struct ScanLine {
  int y = 0;
  std::vector<ScanSegment> segments;

  int count() const { return static_cast<int>(segments.size()); }
  friend bool operator==(const ScanLine&, const ScanLine&) = default;
};

using ScanLineMap = std::map<int, ScanLine>;
