#include "widgets/controls/my_model_dialog.h"

#include <QPalette>

namespace kestrova {

CMyModelDialog::CMyModelDialog(QWidget* parent) : QDialog(parent) {
  // Labels, buttons and group boxes take the window colour from the palette;
  // edits and combo boxes paint their own base colour, so they keep it.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
}

}  // namespace kestrova
