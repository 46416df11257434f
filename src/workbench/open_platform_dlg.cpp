/*
 * Offers the stored platform names in a combo and resolves the chosen index to a name through the
 * check object, so both must keep the same order.
 */
#include "workbench/open_platform_dlg.h"

#include <QComboBox>
#include <QFormLayout>

namespace kestrova {

COpenPlatformDlg::COpenPlatformDlg(IPrompt& prompt, std::vector<std::string> storedNames,
                                   QWidget* parent)
    : CInputDlg(prompt, "导入平台", 211, parent),
      check_(std::move(storedNames)),
      combo_(new QComboBox(this)) {
  for (const std::string& name : check_.Names()) combo_->addItem(QString::fromStdString(name));
  // Qt selects the first item added to an empty combo; clearing that makes the user choose.
  combo_->setCurrentIndex(-1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("平台名称:"), combo_);
  SetForm(form);
}

bool COpenPlatformDlg::CheckOK() { return check_.OnOK(combo_->currentIndex()); }

}  // namespace kestrova
