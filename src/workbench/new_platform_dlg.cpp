/*
 * Asks for a platform name and leaves it to the check object to accept or refuse it.
 */
#include "workbench/new_platform_dlg.h"

#include <QFormLayout>
#include <QLineEdit>

namespace kestrova {

// The caption is chosen here because the base class is constructed before check_, so
// check_.Caption() cannot be called yet.
CNewPlatformDlg::CNewPlatformDlg(IPrompt& prompt, std::vector<std::string> storedNames, bool saveAs,
                                 const std::string& name, QWidget* parent)
    : CInputDlg(prompt, saveAs ? "平台另存为" : "新建平台", 211, parent),
      check_(std::move(storedNames), saveAs),
      name_(new QLineEdit(QString::fromStdString(name), this)) {
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("平台名称:"), name_);
  SetForm(form);
}

bool CNewPlatformDlg::CheckOK() { return check_.OnOK(Text(name_), Prompt()); }

}  // namespace kestrova
