/*
 * Shows the two delays in digits edits and sends a change in either under one message, with wParam
 * telling which it was.
 */
#include "pages/workbench/test_param_dlg.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrova {

CTestParamDlg::CTestParamDlg(IMessageTarget* target, int startDelay, int endDelay, QWidget* parent)
    : CSettingsPage(IDD, target, parent), m_last{startDelay, endDelay} {
  QLineEdit* start = AddDigitsEdit(QStringLiteral("延迟开始(s):"), 1095, startDelay);
  QLineEdit* end = AddDigitsEdit(QStringLiteral("测试时长(s):"), 1096, endDelay);
  Form()->addStretch(1);
  connect(start, &QLineEdit::textEdited, this, [this] { OnDelayChanged(0); });
  connect(end, &QLineEdit::textEdited, this, [this] { OnDelayChanged(1); });
}

// which picks the edit, the slot in m_last and the wParam together, so it must be 0 or 1.
void CTestParamDlg::OnDelayChanged(WPARAM which) {
  SendNumber(Control<QLineEdit>(which == 0 ? 1095 : 1096), m_last[which], WM_TEST_DELAY_CHANGED,
             which);
}

}  // namespace kestrova
