/*
 * Shows one time segment as texts on a settings page: its name, then start and end as decimal
 * numbers.
 */
#include "workbench/time_segment_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CTimeSegmentDlg::CTimeSegmentDlg(const std::string& name, int start, int end, QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddText(QString::fromStdString(name), 1103);
  AddText(QString::number(start), 1104);
  AddText(QString::number(end), 1105);
  Form()->addStretch(1);
}

}  // namespace kestrova
