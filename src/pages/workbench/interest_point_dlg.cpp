/*
 * Fills a settings page with a heading and one explanation; the stretch after them takes the spare
 * height below.
 */
#include "pages/workbench/interest_point_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CInterestPointDlg::CInterestPointDlg(QWidget* parent) : CSettingsPage(IDD, nullptr, parent) {
  AddText(QStringLiteral("兴趣区域"));
  AddText(
      QStringLiteral("兴趣区域: "
                     "系统统计动物朝向兴趣区域运动的时间、与兴趣区域接触的次数和时间、头部接触以及"
                     "与兴趣区域的距离。用绘图工具绘制区域, 在命名时选择兴趣区域类型。"));
  Form()->addStretch(1);
}

}  // namespace kestrova
