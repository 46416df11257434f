// The workbench's pictures, drawn here at first use: the tool and platform
// button icons and the 16 x 16 tree icons.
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
};

}  // namespace kestrova
