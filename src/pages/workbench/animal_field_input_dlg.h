// Asks for an animal attribute field: name, type, unit and description.
#pragma once

#include "pages/workbench/animal_field_check.h"
#include "pages/workbench/input_dlg.h"

class QRadioButton;
class QTextEdit;

namespace kestrova {

class CAnimalFieldInputDlg : public CInputDlg {
  Q_OBJECT

 public:
  explicit CAnimalFieldInputDlg(IPrompt& prompt, QWidget* parent = nullptr);

  // These hand out the live widgets, whose contents may differ from what the check last received.
  QLineEdit* NameEdit() const { return m_name; }
  QRadioButton* NumericButton() const { return m_numeric; }
  QRadioButton* TextButton() const { return m_text; }
  QLineEdit* UnitEdit() const { return m_unit; }
  QTextEdit* DescriptionEdit() const { return m_description; }
  // This and the getters below read m_check, not the widgets, so they follow an edit only after
  // CheckOK has run again.
  const std::string& GetName() const { return m_check.GetName(); }
  int GetType() const { return m_check.GetType(); }
  const std::string& GetUnit() const { return m_check.GetUnit(); }
  const std::string& GetDescription() const { return m_check.GetDescription(); }

 protected:
  bool CheckOK() override;

 private:
  CAnimalFieldCheck m_check;
  // Created with the dialog as parent, so Qt deletes these widgets and the class holds plain
  // pointers.
  QLineEdit* m_name;
  QRadioButton* m_numeric;
  QRadioButton* m_text;
  QLineEdit* m_unit;
  QTextEdit* m_description;
};

}  // namespace kestrova
