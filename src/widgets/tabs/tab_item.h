// One tab of a TTabWnd: its page, its title label on the strip and its flags.
// Owned by the tab window.
#pragma once

#include <QPointer>

class QLabel;
class QWidget;

namespace kestrova {

struct TTabItem {
  QPointer<QWidget> view;
  QPointer<QLabel> label;
  // The flag the page gets whenever its tab is activated.
  bool enabled = true;
  bool shown = true;
  bool visible = true;
  // The tab's horizontal extent on the strip, recomputed at every layout.
  int leftX = 0;
  int rightX = 0;
};

}  // namespace kestrova
