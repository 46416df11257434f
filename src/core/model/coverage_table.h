// CCoverageTable: an integral image of a zone's inside over a rectangle of
// pixels, so that the inside pixels of any box are counted with four look-ups.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/platform/win_types.h"

namespace kestrova {

class CCoverageTable {
 public:
  // The largest table built; a larger domain is refused and counted directly.
  static constexpr long long MAX_PIXELS = 1LL << 25;

  // domain: left/top included, right/bottom excluded. False (empty table) when
  // the domain is empty or larger than MAX_PIXELS.
  bool Build(const RECT& domain, const std::function<bool(int x, int y)>& inside);
  // The same, a row at a time: fillRow(y, row) sets row[i] to 1 for every inside
  // pixel x = domain.left + i (row arrives zeroed).
  bool BuildRows(const RECT& domain, const std::function<void(int y, std::uint8_t* row)>& fillRow);
  void Clear();

  const RECT& GetDomain() const { return m_domain; }
  bool Covers(int x, int y) const {
    return !IsEmpty() && x >= m_domain.left && x < m_domain.right && y >= m_domain.top &&
           y < m_domain.bottom;
  }
  bool IsEmpty() const { return m_nWidth <= 0 || m_nHeight <= 0; }

  // Inside pixels of the box (left/top included, right/bottom excluded),
  // clipped to the domain.
  long long Count(int left, int top, int right, int bottom) const;

 private:
  RECT m_domain{};
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<std::int32_t> m_sum;  // (height + 1) x (width + 1), row-major
};

}  // namespace kestrova
