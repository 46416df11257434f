/*
 * Paints UTF-8 text straight into the caller's BGR bytes through a QImage laid over them, so
 * nothing has to be copied back. Arguments are checked before any font is looked up: an unusable
 * frame, text or size returns 0, while an out-of-range font size, outline or spacing falls back to
 * 15, 0 and 0. The halo goes down first and the glyphs over it, both from the same baseline.
 */
#include "core/acquisition/text_drawer.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstring>

namespace {

// With only a Japanese-first fallback font, Qt would draw Japanese glyph shapes,
// so a Simplified Chinese family is picked by name.
QString ChineseFamily() {
  // Looked up once, on the first call, and kept for the process. That call needs a running
  // application object, which DrawFrameText checks before it asks for a font.
  static const QString family = [] {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& preferred :
         {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
          QStringLiteral("Droid Sans Fallback")}) {
      if (families.contains(preferred)) return preferred;
    }
    return families.isEmpty() ? QString() : families.first();
  }();
  return family;
}

// Red has no case of its own: 2 and unknown numbers both end in the default.
QColor ColourOf(int colour) {
  switch (colour) {
    case 0:
      return QColor(0, 0, 0);
    case 1:
      return QColor(255, 255, 255);
    case 3:
      return QColor(0, 200, 0);
    case 4:
      return QColor(0, 0, 255);
    default:
      return QColor(255, 0, 0);
  }
}

}  // namespace

int DrawFrameText(char* frame, int width, int height, const char* text, int x, int y, int colour,
                  float fontSize, float outline, float spacing) {
  if (!frame || !text || width <= 0 || height <= 0 || width > 32767 || height > 32767) return 0;
  if (*text == '\0') return 0;
  if (!QGuiApplication::instance()) return 0;  // no font database without one
  if (!std::isfinite(fontSize) || fontSize < 4.0f || fontSize > 512.0f) fontSize = 15.0f;
  if (!std::isfinite(outline) || outline < 0.0f || outline > 1.0f) outline = 0.0f;
  if (!std::isfinite(spacing) || spacing < -50.0f || spacing > 500.0f) spacing = 0.0f;

  // Text that starts past the frame cannot reach into it; it is wholly clipped.
  if (x >= width || y >= height || x < -4096 || y < -4096) return 1;

  // The image lies over the frame's own bytes: drawing changes the frame itself.
  QImage image(reinterpret_cast<uchar*>(frame), width, height, static_cast<qsizetype>(width) * 3,
               QImage::Format_BGR888);
  QFont font(ChineseFamily());
  font.setPixelSize(static_cast<int>(std::lround(fontSize)));
  // Qt takes 100 as normal spacing, so a spacing of 20 is passed as 120.
  font.setLetterSpacing(QFont::PercentageSpacing, 100.0 + static_cast<double>(spacing));

  QPainter painter(&image);
  if (!painter.isActive()) return 0;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(font);
  const QString s = QString::fromUtf8(text, static_cast<qsizetype>(std::strlen(text)));
  // Qt places text by its baseline while y is the top edge: y = 10 with an ascent of 14 gives a
  // baseline at 24.
  const QPointF baseline(static_cast<double>(x),
                         static_cast<double>(y) + painter.fontMetrics().ascent());
  // The stroke is centred on the glyph edge, hence the doubled pen width: outline 0.1 at size 20
  // gives a 4-pixel pen, 2 of them outside. The fill drawn later covers the inner half.
  const float halo = outline * fontSize;
  if (halo > 0.0f) {
    QPainterPath path;
    path.addText(baseline, font, s);
    QPen pen(colour == 0 ? QColor(255, 255, 255) : QColor(0, 0, 0));
    pen.setWidthF(2.0 * static_cast<double>(halo));
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(path, pen);
  }
  painter.setPen(ColourOf(colour));
  painter.drawText(baseline, s);
  painter.end();
  return 1;
}
