/*
 * Fills a settings page with two fixed texts above a stretch and hands the base a null message
 * target.
 */
#include "pages/workbench/event_and_option_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CEventAndOptionDlg::CEventAndOptionDlg(QWidget* parent) : CSettingsPage(IDD, nullptr, parent) {
  AddText(QStringLiteral("触发选项"));
  AddText(
      QStringLiteral("触发选项: 当动物在关联区域内停留达到设定的时间时, "
                     "系统停止对本次记录的分析。每个平台最多只能设置一个触发器。"));
  Form()->addStretch(1);
}

}  // namespace kestrova
