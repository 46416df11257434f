// The calculator dialog: 26 picture buttons append to the expression, Compute
// (or Enter) replaces it by the result or the fault's message.
#pragma once

#include <vector>

#include "widgets/controls/my_model_dialog.h"

class QLineEdit;

namespace kestrova {

class CGroupBox;
class CHoverButton;

class CComputerDlg : public CMyModelDialog {
  Q_OBJECT

 public:
  explicit CComputerDlg(QWidget* parent = nullptr);

  void AppendToken(const QString& text);
  void OnBackspace();
  void OnClear();
  void OnCompute();

  QLineEdit* Edit() const { return m_pEdit; }
  CHoverButton* ComputeButton() const { return m_pCompute; }
  // The button that appends text, null when none.
  CHoverButton* ButtonFor(const QString& text) const;
  CHoverButton* BackspaceButton() const { return m_pBackspace; }
  CHoverButton* ClearButton() const { return m_pClear; }

 private:
  struct Key {
    QString text;
    CHoverButton* button;
  };

  CHoverButton* AddButton(const QString& label);
  void ShowText(const QString& text, bool selectAll);

  QLineEdit* m_pEdit = nullptr;
  CGroupBox* m_pGroup = nullptr;
  CHoverButton* m_pCompute = nullptr;
  CHoverButton* m_pBackspace = nullptr;
  CHoverButton* m_pClear = nullptr;
  std::vector<Key> m_keys;
};

}  // namespace kestrova
