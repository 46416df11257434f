// The base of the workbench's settings pages: a white child page in the page
// area that reports its edits to the workbench by window messages. Controls
// carry the ids of the original templates as object names ("c1056"), so the
// tests and the page reach them by id.
#pragma once

#include <QString>
#include <string>

#include "core/platform/window_messages.h"
#include "widgets/controls/my_model_dialog.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace kestrova {

class CSettingsPage : public CMyModelDialog {
  Q_OBJECT

 public:
  CSettingsPage(int templateId, IMessageTarget* target, QWidget* parent);

  int TemplateId() const { return m_nTemplateId; }
  template <class T>
  T* Control(int id) const {
    return findChild<T*>(ControlName(id));
  }
  static QString ControlName(int id) { return QStringLiteral("c%1").arg(id); }

 protected:
  LRESULT Send(unsigned id, WPARAM wParam, LPARAM lParam) const;
  bool HasTarget() const { return m_pTarget != nullptr; }
  QVBoxLayout* Form() const { return m_pForm; }
  // A wrapped static text; id 0 for a text no handler reads.
  QLabel* AddText(const QString& text, int id = 0);
  // A value static with its caption to the left, so a bare name or number
  // says what it is; the value label carries the id.
  QLabel* AddCaptionedText(const QString& caption, const QString& text, int id);
  // A labelled edit that takes digits only, showing value.
  QLineEdit* AddDigitsEdit(const QString& label, int id, long long value);
  // The number in a digits edit; an emptied or unreadable text gives the value
  // it held last, which stays the field's value and is the one sent again.
  static long long ReadNumber(QLineEdit* edit, long long& last);
  // Sends the number of a digits edit as lParam; when the workbench refuses it
  // (answers 0) the edit shows the value it held before, which stays last.
  LRESULT SendNumber(QLineEdit* edit, long long& last, unsigned id, WPARAM wParam);
  // Puts a value back into a digits edit without reporting it as typed.
  static void ShowNumber(QLineEdit* edit, long long value);

 private:
  int m_nTemplateId;
  IMessageTarget* m_pTarget;
  QVBoxLayout* m_pForm;
};

}  // namespace kestrova
