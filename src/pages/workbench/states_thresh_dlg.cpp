/*
 * Shows the stored speed in a digits edit and passes each user edit to SendNumber, which changes
 * m_nSpeed unless the workbench refuses the number.
 */
#include "pages/workbench/states_thresh_dlg.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrova {

// The cast drops the fraction, so 12.7 is shown as 12.
CStatesThreshDlg::CStatesThreshDlg(IMessageTarget* target, float mobilityThreshold, QWidget* parent)
    : CSettingsPage(IDD, target, parent), m_nSpeed(static_cast<long long>(mobilityThreshold)) {
  AddText(QStringLiteral("动物运动速度低于此值时记为静止。"));
  QLineEdit* edit = AddDigitsEdit(QStringLiteral("静止速度(mm/s):"), 1017, m_nSpeed);
  Form()->addStretch(1);
  connect(edit, &QLineEdit::textEdited, this, [this] { OnSpeedChanged(); });
}

void CStatesThreshDlg::OnSpeedChanged() {
  SendNumber(Control<QLineEdit>(1017), m_nSpeed, WM_IMMOBILITY_SPEED_CHANGED, 0);
}

}  // namespace kestrova
