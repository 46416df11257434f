#include "pages/results/cell_text_width.h"

#include <QString>

namespace kestrova {

namespace {

// Names and titles of one experiment stay far below this; a bound all the same.
constexpr std::size_t kMaxShaped = 20000;

}  // namespace

CCellTextWidth::CCellTextWidth(const QFont& font, int margin)
    : m_metrics(font), m_nExtra(2 * margin + 1 + 2) {
  for (int c = 0; c < 128; ++c) m_ascii[c] = m_metrics.horizontalAdvance(QChar(c));
}

int CCellTextWidth::operator()(const std::string& text) {
  int sum = 0;
  bool ascii = true;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Control characters have no advance of their own: shape those texts too.
    if (u >= 128 || u < 32) {
      ascii = false;
      break;
    }
    sum += m_ascii[u];
  }
  if (ascii) return sum + m_nExtra;
  if (auto it = m_shaped.find(text); it != m_shaped.end()) return it->second;
  if (m_shaped.size() >= kMaxShaped) m_shaped.clear();
  const int width = m_metrics.horizontalAdvance(QString::fromStdString(text)) + m_nExtra;
  m_shaped.emplace(text, width);
  return width;
}

}  // namespace kestrova
