// The workbench's pictures, drawn here at first use: the tool and platform
// button icons, the 16 x 16 tree icons and the input dialogs' big icons.
#pragma once

#include <QIcon>
#include <QImage>

namespace kestrova {

class CWorkbenchIcons {
 public:
  // The icon of a button command (1013, 1014, 1017, 1018, 1022, ...); a grey
  // square for an unknown one.
  static QImage ButtonIcon(int commandId);
  // Tree icon by index 0..14.
  static QIcon TreeIcon(int index);
  // The 32 x 32 big icon of an input dialog by its icon number (211 platform,
  // 212 zone, 213 time segment, 215 attribute field, 216, 217, 294 and 295
  // the 2 x 2 to 5 x 5 cells, 290 trigger); a plain tile for another.
  static QImage DialogIcon(int iconId);
};

}  // namespace kestrova
