#include "app/shared_gdi_objects.h"

#include <QPainter>
#include <QPainterPath>

#include "app/app_font.h"
#include "pages/shared/app_context.h"

namespace kestrova {

const std::vector<ButtonPictureSpec>& ButtonPictureSpecs() {
  static const std::vector<ButtonPictureSpec> specs = [] {
    std::vector<ButtonPictureSpec> v;
    auto add = [&v](std::initializer_list<int> ids, int w, int h) {
      for (int id : ids) v.push_back({id, QSize(w, h)});
    };
    // Workbench buttons and its settings tree.
    add({141, 143, 145, 146, 159, 160, 161, 162, 163, 168, 190, 194, 292, 293, 298}, 25, 25);
    add({191}, 15, 15);
    add({147, 148, 149, 150, 151, 152, 153, 192, 202, 205, 266, 268, 276, 291, 308}, 16, 16);
    // Acquisition page.
    add({174}, 37, 20);
    add({175}, 36, 21);
    add({176}, 25, 23);
    add({177}, 29, 23);
    add({178}, 15, 15);
    add({179}, 25, 25);
    add({270, 271, 272, 273}, 22, 22);
    add({306}, 16, 16);
    // Batch dialog and results page.
    add({283, 284}, 40, 40);
    add({154}, 25, 25);
    add({226}, 27, 21);
    add({279}, 32, 32);
    return v;
  }();
  return specs;
}

namespace {

// A small picture of our own: a rounded tile in one of a few colours with a
// simple mark, so buttons that share a size still look different.
QPixmap DrawPicture(int resource, QSize size) {
  static const QColor tiles[] = {QColor(45, 106, 231),  QColor(231, 106, 45), QColor(46, 160, 90),
                                 QColor(139, 166, 255), QColor(238, 186, 45), QColor(120, 90, 180)};
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(tiles[resource % 6]);
  p.drawRoundedRect(r, 3, 3);
  p.setPen(QPen(Qt::white, std::max(1.0, size.height() / 10.0)));
  p.setBrush(Qt::NoBrush);
  const QRectF in =
      r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25);
  switch (resource % 4) {
    case 0:
      p.drawEllipse(in);
      break;
    case 1:
      p.drawRect(in);
      break;
    case 2: {
      QPainterPath path;
      path.moveTo(in.left(), in.bottom());
      path.lineTo(in.center().x(), in.top());
      path.lineTo(in.right(), in.bottom());
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    default:
      p.drawLine(in.topLeft(), in.bottomRight());
      p.drawLine(in.bottomLeft(), in.topRight());
      break;
  }
  return pm;
}

}  // namespace

void CreateSharedGdiObjects(CAppContext& context) {
  context.m_fontTitle = std::make_unique<QFont>();
  // The face name keeps its trailing blank; Chinese titles come from the CJK
  // family after it, never from a Japanese fallback.
  QStringList families{QStringLiteral("Arial ")};
  if (const QString cjk = PickCjkFontFamily(); !cjk.isEmpty()) families << cjk;
  context.m_fontTitle->setFamilies(families);
  context.m_fontTitle->setPixelSize(24);
  context.m_hbrWhite = std::make_unique<QBrush>(QColor(255, 255, 255));
  context.m_hbrBlue = std::make_unique<QBrush>(QColor(139, 166, 255));
  context.m_hbrAmber = std::make_unique<QBrush>(QColor(238, 186, 45));
  context.m_buttonPictures.clear();
  for (const ButtonPictureSpec& spec : ButtonPictureSpecs())
    context.m_buttonPictures.emplace(spec.resource, DrawPicture(spec.resource, spec.size));
}

void DeleteSharedGdiObjects(CAppContext& context) {
  context.m_fontTitle.reset();
  context.m_hbrWhite.reset();
  context.m_hbrBlue.reset();
  context.m_hbrAmber.reset();
  context.m_buttonPictures.clear();
}

}  // namespace kestrova
