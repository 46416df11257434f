/*
 * Shows the area threshold and the ruler length, and reports edits to the message target as
 * WM_ZONE_INFO_CHANGED. The first parameter tells them apart: 0 for the threshold, 1 for the
 * length. Only the length has a lower limit that is checked here.
 */
#include "pages/workbench/zone_info_dlg.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/platform/number_text.h"
#include "core/platform/prompt.h"

namespace kestrova {

CZoneInfoDlg::CZoneInfoDlg(IPrompt& prompt, IMessageTarget* target, int percent,
                           int calibrationValue, QWidget* parent)
    : CSettingsPage(IDD, target, parent),
      m_prompt(prompt),
      m_nPercent(percent),
      m_nLength(calibrationValue) {
  AddText(QStringLiteral("区域设置: 绘制平台轮廓和各类区域, 设置面积阈值和标尺长度。"));
  QLineEdit* percentEdit = AddDigitsEdit(QStringLiteral("面积阈值(%):"), 1102, percent);
  QLineEdit* lengthEdit = AddDigitsEdit(QStringLiteral("标尺长度(mm):"), 1011, calibrationValue);
  Form()->addStretch(1);
  // textEdited fires for the user's typing but not for setText, so filling a field from code does
  // not start a handler.
  connect(percentEdit, &QLineEdit::textEdited, this, [this] { OnPercentChanged(); });
  connect(lengthEdit, &QLineEdit::textEdited, this, [this] { OnLengthChanged(); });
}

void CZoneInfoDlg::OnPercentChanged() {
  SendNumber(Control<QLineEdit>(1102), m_nPercent, WM_ZONE_INFO_CHANGED, 0);
}

void CZoneInfoDlg::OnLengthChanged() {
  QLineEdit* edit = Control<QLineEdit>(1011);
  const std::optional<long long> typed = ParseInt(edit->text().toStdString());
  // Text that gives no number, such as an emptied field, brings no message and goes on to
  // ReadNumber.
  if (typed && *typed < 1) {
    m_prompt.MessageBox(kLengthTooShortText, "区域设置", MB_OK | MB_ICONWARNING);
    // Keeps the edit from signalling while the refused text is replaced by m_nLength.
    const QSignalBlocker block(edit);
    edit->setText(QString::fromStdString(FormatInt(m_nLength)));
    return;
  }
  const long long value = ReadNumber(edit, m_nLength);
  Send(WM_ZONE_INFO_CHANGED, 1, static_cast<LPARAM>(value));
}

}  // namespace kestrova
