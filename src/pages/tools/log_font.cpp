/*
 * Keeps a logical font description and a QFont built from it. Each change goes through MakeFont,
 * which rebuilds the whole QFont, so the two stay in step.
 */
#include "pages/tools/log_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace kestrova {

CLogFont::CLogFont(const QString& faceName) {
  m_logFont.faceName = faceName;
  MakeFont();
}

int CLogFont::SetHeight(int height) {
  const int old = m_logFont.height;
  m_logFont.height = height;
  MakeFont();
  return old;
}

int CLogFont::SetWidth(int width) {
  const int old = m_logFont.width;
  m_logFont.width = width;
  MakeFont();
  return old;
}

QString CLogFont::InstalledFamily(const QString& faceName) {
  const QStringList all = QFontDatabase::families();
  if (all.contains(faceName)) return faceName;
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  for (const QString& preferred :
       {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")})
    if (chinese.contains(preferred)) return preferred;
  // With no Simplified Chinese family at all, the asked name goes back unchanged and Qt picks a
  // substitute.
  return chinese.isEmpty() ? faceName : chinese.front();
}

void CLogFont::MakeFont() {
  QFont font(InstalledFamily(m_logFont.faceName));
  font.setStyleHint(QFont::Serif, QFont::PreferQuality);
  // The sign of the height is dropped, and 0 becomes 1 because Qt refuses a pixel size below 1.
  font.setPixelSize(std::max(1, std::abs(m_logFont.height)));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(m_logFont.weight / 10 * 10, 100, 900)));
  font.setItalic(m_logFont.italic);
  font.setUnderline(m_logFont.underline);
  font.setStrikeOut(m_logFont.strikeOut);
  if (m_logFont.width > 0) {
    // Qt has no average width; stretch the face to it.
    const int natural = QFontMetrics(font).averageCharWidth();
    // Stretch is a percentage: width 10 over a natural 8 gives 125. The natural width is measured
    // before any stretch is set.
    if (natural > 0) font.setStretch(std::clamp(m_logFont.width * 100 / natural, 1, 4000));
  }
  m_font = font;
}

}  // namespace kestrova
