// The dialog base of the settings pages and the two tools: a white background on
// which the controls draw; edits and combo boxes keep their own colours.
#pragma once

#include <QDialog>

namespace kestrova {

class CMyModelDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CMyModelDialog(QWidget* parent = nullptr);
};

}  // namespace kestrova
