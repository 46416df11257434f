/*
 * Builds the trigger form from the zone names and defaults held by the check object, and hands the
 * input back to it on OK. The zone travels as a combo index, so the combo must list the names in
 * the check's order.
 */
#include "workbench/event_and_option_input_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/number_text.h"

namespace kestrova {

CEventAndOptionInputDlg::CEventAndOptionInputDlg(IPrompt& prompt,
                                                 std::vector<std::string> zoneNames,
                                                 QWidget* parent)
    : CInputDlg(prompt, "触发选项", 290, parent),
      check_(std::move(zoneNames)),
      eventName_(new QLineEdit(QString::fromUtf8(CEventOptionCheck::kDefaultEventName), this)),
      zones_(new QComboBox(this)),
      stay_(DigitsEdit(this)),
      stop_(new QRadioButton(QStringLiteral("停止录像分析"), this)),
      start_(new QRadioButton(QStringLiteral("开始录像分析"), this)) {
  // Read from check_, because zoneNames was already moved from in the initializer list.
  for (const std::string& name : check_.ZoneNames()) zones_->addItem(QString::fromStdString(name));
  zones_->setCurrentIndex(check_.DefaultSelection());
  // The edit limits the characters, not the size: 2147483648 can still be typed, so the number
  // goes to the check as text.
  stay_->setText(QString::fromStdString(FormatInt(CEventOptionCheck::kDefaultStay)));
  stop_->setChecked(true);
  start_->setEnabled(false);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("事件名称:"), eventName_);
  form->addRow(QStringLiteral("关联区域:"), zones_);
  form->addRow(QStringLiteral("持续时间(秒):"), stay_);
  auto* actions = new QHBoxLayout;
  actions->addWidget(stop_);
  actions->addWidget(start_);
  form->addRow(QStringLiteral("动作:"), actions);
  SetForm(form);
}

// The action buttons are not read; GetAction returns 0 whatever they show.
bool CEventAndOptionInputDlg::CheckOK() {
  return check_.OnOK(Text(eventName_), zones_->currentIndex(), Text(stay_), Prompt());
}

}  // namespace kestrova
