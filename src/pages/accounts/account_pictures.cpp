#include "pages/accounts/account_pictures.h"

#include <QPainter>
#include <QtGlobal>

// The resource of a static library must be registered by hand, outside any namespace.
static void InitAccountsResource() { Q_INIT_RESOURCE(accounts); }

namespace kestrova {

namespace {

void EnsureResource() {
  static const bool done = (InitAccountsResource(), true);
  (void)done;
}

}  // namespace

QPixmap AccountsIcon() {
  EnsureResource();
  return QPixmap(QStringLiteral(":/accounts/login_icon.png"));
}

QPixmap UserItemPicture() {
  EnsureResource();
  // The list draws 20 rows of the picture from 5 pixels below the item's top,
  // so its last rows fall on the item's bottom edge lines: the figure keeps
  // clear of them.
  const QPixmap figure(QStringLiteral(":/accounts/user_item.png"));
  QPixmap picture(kUserPictureSize, kUserPictureSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(QRect(2, 1, kUserFigureSize, kUserFigureSize), figure);
  return picture;
}

}  // namespace kestrova
