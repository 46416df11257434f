/*
 * Fills a settings page with a heading and one explanation, then a stretch that keeps both at the
 * top.
 */
#include "pages/workbench/hidden_area_inf_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CHiddenAreaInfDlg::CHiddenAreaInfDlg(QWidget* parent) : CSettingsPage(IDD, nullptr, parent) {
  AddText(QStringLiteral("隐藏区域"));
  AddText(QStringLiteral(
      "隐藏区域: 系统在识别动物时忽略隐藏区域内的图像, "
      "用于遮挡实验器械中会被误认为动物的部分。用绘图工具绘制区域, 在命名时选择隐藏区域类型。"));
  Form()->addStretch(1);
}

}  // namespace kestrova
