/*
 * Builds a table of running sums once and then answers a box count from four of its entries. Build
 * turns a per-pixel test into rows for BuildRows, which fills m_sum so that entry (r, c) holds the
 * inside pixels of the first r rows and c columns. Row 0 and column 0 stay zero, so Count needs no
 * special case at the domain's edges.
 */
#include "core/model/coverage_table.h"

#include <algorithm>

namespace kestrova {

bool CCoverageTable::Build(const RECT& domain, const std::function<bool(int, int)>& inside) {
  return BuildRows(domain, [&](int y, std::uint8_t* row) {
    for (int x = domain.left; x < domain.right; ++x) row[x - domain.left] = inside(x, y) ? 1 : 0;
  });
}

bool CCoverageTable::BuildRows(const RECT& domain,
                               const std::function<void(int, std::uint8_t*)>& fillRow) {
  // Cleared first, so a refused domain leaves an empty table and not the previous one.
  Clear();
  const long long w = static_cast<long long>(domain.right) - domain.left;
  const long long h = static_cast<long long>(domain.bottom) - domain.top;
  if (w <= 0 || h <= 0 || w * h > MAX_PIXELS) return false;
  m_domain = domain;
  m_nWidth = static_cast<int>(w);
  m_nHeight = static_cast<int>(h);
  const size_t stride = static_cast<size_t>(m_nWidth) + 1;
  m_sum.assign(stride * (static_cast<size_t>(m_nHeight) + 1), 0);
  std::vector<std::uint8_t> row(static_cast<size_t>(m_nWidth));
  for (int r = 0; r < m_nHeight; ++r) {
    std::fill(row.begin(), row.end(), std::uint8_t{0});
    fillRow(domain.top + r, row.data());
    std::int32_t rowSum = 0;
    const std::int32_t* above = &m_sum[static_cast<size_t>(r) * stride];
    std::int32_t* here = &m_sum[static_cast<size_t>(r + 1) * stride];
    for (int c = 0; c < m_nWidth; ++c) {
      rowSum += row[static_cast<size_t>(c)] ? 1 : 0;
      here[c + 1] = above[c + 1] + rowSum;
    }
  }
  return true;
}

void CCoverageTable::Clear() {
  m_domain = RECT{};
  m_nWidth = 0;
  m_nHeight = 0;
  m_sum.clear();
}

long long CCoverageTable::Count(int left, int top, int right, int bottom) const {
  if (IsEmpty()) return 0;
  const long long l =
      std::clamp<long long>(static_cast<long long>(left) - m_domain.left, 0, m_nWidth);
  const long long r =
      std::clamp<long long>(static_cast<long long>(right) - m_domain.left, 0, m_nWidth);
  const long long t =
      std::clamp<long long>(static_cast<long long>(top) - m_domain.top, 0, m_nHeight);
  const long long b =
      std::clamp<long long>(static_cast<long long>(bottom) - m_domain.top, 0, m_nHeight);
  if (r <= l || b <= t) return 0;
  const size_t stride = static_cast<size_t>(m_nWidth) + 1;
  auto at = [&](long long row, long long col) {
    return static_cast<long long>(
        m_sum[static_cast<size_t>(row) * stride + static_cast<size_t>(col)]);
  };
  // The strips above and to the left are taken off, and their shared corner, removed twice, is
  // added back. In a 3 by 3 domain all inside, the box from 1 to 3 both ways gives 9 - 3 - 3 + 1 =
  // 4.
  return at(b, r) - at(t, r) - at(b, l) + at(t, l);
}

}  // namespace kestrova
