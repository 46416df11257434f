// The 确定 / 取消 row at the foot of the program's small dialogs: both buttons
// shaded as every text button is, right-aligned; 取消 rejects the dialog, and
// what 确定 does is the dialog's own.
#pragma once

class QDialog;
class QHBoxLayout;

namespace kestrova {

class CShadeButton;

struct OkCancelRow {
  QHBoxLayout* layout = nullptr;
  CShadeButton* ok = nullptr;
  CShadeButton* cancel = nullptr;
};

OkCancelRow MakeOkCancelRow(QDialog* dialog);

}  // namespace kestrova
