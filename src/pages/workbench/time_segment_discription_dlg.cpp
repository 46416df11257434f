/*
 * Fills the page with a heading and one fixed paragraph; it passes no message target, and the
 * stretch takes up the height left below.
 */
#include "pages/workbench/time_segment_discription_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CTimeSegmentDiscriptionDlg::CTimeSegmentDiscriptionDlg(QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddText(QStringLiteral("数据分析"));
  AddText(
      QStringLiteral("数据分析: 时间分段把一次测试分成若干时间段, "
                     "分别计算各项指标。在\"数据分析\"上点击右键添加时间分段。时间分段只保存在内存"
                     "中, 加载平台后需要重新添加。"));
  Form()->addStretch(1);
}

}  // namespace kestrova
