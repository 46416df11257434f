// The width a result-grid cell needs to show a text on one line in the cell
// font: its advance plus the two margins and the grid line, two pixels spare.
// The rebuild of a big grid measures every cell, so ASCII texts (the numbers
// that fill most cells) are summed from per-character advances, which never
// undercut the shaped width (kerning and ligatures only narrow it); other texts
// are shaped once and kept.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <array>
#include <string>
#include <unordered_map>

namespace kestrova {

class CCellTextWidth {
 public:
  CCellTextWidth(const QFont& font, int margin);

  int operator()(const std::string& text);

 private:
  QFontMetrics m_metrics;
  int m_nExtra;
  std::array<int, 128> m_ascii{};
  std::unordered_map<std::string, int> m_shaped;
};

}  // namespace kestrova
