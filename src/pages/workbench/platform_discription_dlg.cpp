/*
 * Builds a page of fixed text; the stretch added last takes the spare height and keeps the text on
 * top.
 */
#include "pages/workbench/platform_discription_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CPlatformDiscriptionDlg::CPlatformDiscriptionDlg(QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddText(QStringLiteral("请新建或加载一个实验平台。"));
  AddText(QStringLiteral(
      "一个平台保存了一次实验所用的全部设置: "
      "视频源、区域、标尺、识别参数、状态阈值、测试参数、行为记录按键、动物属性和触发选项。"));
  Form()->addStretch(1);
}

}  // namespace kestrova
