// CAddTrackDlg, 添加新轨迹: the proposed name of a new track in an edit; OK
// returns the edit's text unchanged (the page checks it).
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace kestrova {

class CAddTrackDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAddTrackDlg(const std::string& proposal, QWidget* parent = nullptr);
  std::string GetTrackName() const;
  QLineEdit* NameEdit() const { return m_pEdit; }

 private:
  QLineEdit* m_pEdit = nullptr;
};

}  // namespace kestrova
