// The about box: program icon, version line, the owner name and 确定.
#pragma once

#include <QDialog>

class QLabel;

namespace kestrova {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kVersionLine = "Kestrova Version 2.0.0.1";

  explicit CAboutDlg(const std::string& ownerName, QWidget* parent = nullptr);
  QLabel* OwnerLabel() const { return m_owner; }

 private:
  QLabel* m_owner = nullptr;
};

}  // namespace kestrova
