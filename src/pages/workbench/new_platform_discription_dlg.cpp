/*
 * Shows the platform's name on a settings page. The constructor gives the name's label the number
 * 1020, and ShowPlatformName finds it by that number to change it later.
 */
#include "pages/workbench/new_platform_discription_dlg.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

CNewPlatformDiscriptionDlg::CNewPlatformDiscriptionDlg(const std::string& name, QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddText(QStringLiteral("当前平台:"));
  AddText(QString::fromStdString(name), 1020);
  AddText(QStringLiteral(
      "在左边的树中选择一项设置, 在此处修改它。平台的修改在保存平台或保存实验时写入数据库。"));
  Form()->addStretch(1);
}

void CNewPlatformDiscriptionDlg::ShowPlatformName(const std::string& name) {
  Control<QLabel>(1020)->setText(QString::fromStdString(name));
}

}  // namespace kestrova
