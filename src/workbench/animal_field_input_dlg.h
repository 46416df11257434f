// Asks for an animal attribute field: name, type, unit and description.
#pragma once

#include "workbench/animal_field_check.h"
#include "workbench/input_dlg.h"

class QRadioButton;
class QTextEdit;

namespace kestrova {

class CAnimalFieldInputDlg : public CInputDlg {
  Q_OBJECT

 public:
  explicit CAnimalFieldInputDlg(IPrompt& prompt, QWidget* parent = nullptr);

  // Text put in through these widgets reaches the value getters only when OK is accepted.
  QLineEdit* NameEdit() const { return name_; }
  QRadioButton* NumericButton() const { return numeric_; }
  QRadioButton* TextButton() const { return text_; }
  QLineEdit* UnitEdit() const { return unit_; }
  QTextEdit* DescriptionEdit() const { return description_; }
  // The values of the last accepted OK; until then empty strings and type 0. A refused OK leaves
  // them unchanged.
  const std::string& GetName() const { return check_.GetName(); }
  int GetType() const { return check_.GetType(); }
  const std::string& GetUnit() const { return check_.GetUnit(); }
  const std::string& GetDescription() const { return check_.GetDescription(); }

 protected:
  // False when the name is empty, which keeps the dialog open.
  bool CheckOK() override;

 private:
  CAnimalFieldCheck check_;
  // The widgets are children of the dialog, which deletes them.
  QLineEdit* name_;
  QRadioButton* numeric_;
  QRadioButton* text_;
  QLineEdit* unit_;
  QTextEdit* description_;
};

}  // namespace kestrova
