/*
 * Adds one name field to the CInputDlg frame and leaves the decision on OK to CNewPlatformCheck. A
 * refused name keeps the dialog open; GetName is filled only by an accepted one.
 */
#include "pages/workbench/new_platform_dlg.h"

#include <QFormLayout>
#include <QLineEdit>

namespace kestrova {

CNewPlatformDlg::CNewPlatformDlg(IPrompt& prompt, std::vector<std::string> storedNames, bool saveAs,
                                 const std::string& name, QWidget* parent)
    : CInputDlg(prompt, saveAs ? "平台另存为" : "新建平台", 211, parent),
      m_check(std::move(storedNames), saveAs),
      m_name(new QLineEdit(QString::fromStdString(name), this)) {
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("平台名称:"), m_name);
  SetForm(form);
}

bool CNewPlatformDlg::CheckOK() { return m_check.OnOK(Text(m_name), Prompt()); }

}  // namespace kestrova
