/*
 * Fills the page with a heading and one fixed paragraph; with a null message target it only
 * informs.
 */
#include "pages/workbench/track_param_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CTrackParamDlg::CTrackParamDlg(QWidget* parent) : CSettingsPage(IDD, nullptr, parent) {
  AddText(QStringLiteral("识别参数"));
  AddText(
      QStringLiteral("识别参数: 选择识别算法与跟踪方式, 调节灰度阈值和动物大小, "
                     "设置背景以及膨胀腐蚀, 使系统在整个视频中都能稳定地识别出动物。"));
  Form()->addStretch(1);
}

}  // namespace kestrova
