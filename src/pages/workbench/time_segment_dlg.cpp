/*
 * Shows one segment as three captioned texts; the values are turned into text once, in the
 * constructor, and nothing here updates them afterwards.
 */
#include "pages/workbench/time_segment_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CTimeSegmentDlg::CTimeSegmentDlg(const std::string& name, int start, int end, QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddCaptionedText(QStringLiteral("时间分段:"), QString::fromStdString(name), 1103);
  AddCaptionedText(QStringLiteral("开始时间(s):"), QString::number(start), 1104);
  AddCaptionedText(QStringLiteral("结束时间(s):"), QString::number(end), 1105);
  Form()->addStretch(1);
}

}  // namespace kestrova
