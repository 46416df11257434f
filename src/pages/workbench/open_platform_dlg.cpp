/*
 * Fills a combo with the stored names and lets the check object turn the chosen index into a name.
 */
#include "pages/workbench/open_platform_dlg.h"

#include <QComboBox>
#include <QFormLayout>

namespace kestrova {

COpenPlatformDlg::COpenPlatformDlg(IPrompt& prompt, std::vector<std::string> storedNames,
                                   QWidget* parent)
    : CInputDlg(prompt, "导入平台", 211, parent),
      m_check(std::move(storedNames)),
      m_combo(new QComboBox(this)) {
  for (const std::string& name : m_check.Names()) m_combo->addItem(QString::fromStdString(name));
  // Qt selects the first item added to an empty combo; -1 undoes that, so OK needs a choice.
  m_combo->setCurrentIndex(-1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("平台名称:"), m_combo);
  SetForm(form);
}

bool COpenPlatformDlg::CheckOK() { return m_check.OnOK(m_combo->currentIndex()); }

}  // namespace kestrova
