/*
 * Shows a trigger's name and zone as text and its stay time as an editable field, and sends each
 * user edit of that time to the message target.
 */
#include "pages/workbench/event_option_discription_dlg.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrova {

CEventOptionDiscriptionDlg::CEventOptionDiscriptionDlg(IMessageTarget* target,
                                                       const std::string& eventName,
                                                       const std::string& relatedZone, int stayTime,
                                                       QWidget* parent)
    : CSettingsPage(IDD, target, parent), m_nStay(stayTime) {
  AddCaptionedText(QStringLiteral("事件名称:"), QString::fromStdString(eventName), 1142);
  AddCaptionedText(QStringLiteral("关联区域:"), QString::fromStdString(relatedZone), 1021);
  QLineEdit* edit = AddDigitsEdit(QStringLiteral("停留时间(s):"), 1141, stayTime);
  AddText(QStringLiteral("动作: 停止分析记录"));
  Form()->addStretch(1);
  // textEdited is not emitted for setText, so filling the field from code sends no message.
  connect(edit, &QLineEdit::textEdited, this, [this] { OnStayTimeChanged(); });
}

void CEventOptionDiscriptionDlg::OnStayTimeChanged() {
  // The field is looked up by id, which must match the one given to AddDigitsEdit.
  const long long value = ReadNumber(Control<QLineEdit>(1141), m_nStay);
  Send(WM_TRIGGER_TIME_CHANGED, static_cast<WPARAM>(value), 0);
}

}  // namespace kestrova
