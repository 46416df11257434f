#include "accounts/account_pictures.h"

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
  return QPixmap(QStringLiteral(":/accounts/user_item.png"));
}

}  // namespace kestrova
