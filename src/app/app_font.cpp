/*
 * Chooses an installed font family for Simplified Chinese and makes it the application font.
 */
#include "app/app_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace kestrova {

QString PickCjkFontFamily() {
  const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  for (const char* preferred : {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC",
                                "Noto Sans SC", "Source Han Sans SC"}) {
    // The first match wins, so the order of the list is the order of preference.
    if (families.contains(QString::fromLatin1(preferred))) return QString::fromLatin1(preferred);
  }
  return families.isEmpty() ? QString() : families.first();
}

QFont ApplyApplicationFont() {
  QFont font = QApplication::font();
  const QString family = PickCjkFontFamily();
  // Without a suitable family the current application font stays in force.
  if (!family.isEmpty()) {
    font.setFamilies({family});
    QApplication::setFont(font);
  }
  return QApplication::font();
}

}  // namespace kestrova
