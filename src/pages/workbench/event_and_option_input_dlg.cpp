/*
 * Lays out the trigger form and leaves the judging of its input to m_check, which holds both the
 * zone list and the accepted values. CheckOK passes it the two texts and the combo index, and the
 * getters return what it last accepted.
 */
#include "pages/workbench/event_and_option_input_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "core/platform/number_text.h"

namespace kestrova {

CEventAndOptionInputDlg::CEventAndOptionInputDlg(IPrompt& prompt,
                                                 std::vector<std::string> zoneNames,
                                                 QWidget* parent)
    : CInputDlg(prompt, "触发选项", 290, parent),
      m_check(std::move(zoneNames)),
      m_eventName(new QLineEdit(QString::fromUtf8(CEventOptionCheck::kDefaultEventName), this)),
      m_zones(new QComboBox(this)),
      m_stay(DigitsEdit(this)),
      m_stop(new QRadioButton(QStringLiteral("停止录像分析"), this)),
      m_start(new QRadioButton(QStringLiteral("开始录像分析"), this)) {
  // The combo is filled from m_check's own list in the same order, so a combo index is also an
  // index into that list.
  for (const std::string& name : m_check.ZoneNames())
    m_zones->addItem(QString::fromStdString(name));
  m_zones->setCurrentIndex(m_check.DefaultSelection());
  m_stay->setText(QString::fromStdString(FormatInt(CEventOptionCheck::kDefaultStay)));
  m_stop->setChecked(true);
  // CheckOK reads neither radio button and GetAction returns 0, so enabling this one alone would
  // not change the result.
  m_start->setEnabled(false);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("事件名称:"), m_eventName);
  form->addRow(QStringLiteral("关联区域:"), m_zones);
  form->addRow(QStringLiteral("持续时间(秒):"), m_stay);
  auto* actions = new QHBoxLayout;
  actions->addWidget(m_stop);
  actions->addWidget(m_start);
  form->addRow(QStringLiteral("动作:"), actions);
  SetForm(form);
}

bool CEventAndOptionInputDlg::CheckOK() {
  return m_check.OnOK(Text(m_eventName), m_zones->currentIndex(), Text(m_stay), Prompt());
}

}  // namespace kestrova
