/*
 * Builds the form for a time segment and leaves the judging of its input to m_check, which CheckOK
 * hands the raw texts of the three fields.
 */
#include "pages/workbench/time_segment_input_dlg.h"

#include <QFormLayout>
#include <QLineEdit>

#include "core/platform/number_text.h"

namespace kestrova {

CTimeSegmentInputDlg::CTimeSegmentInputDlg(IPrompt& prompt, const std::string& name, int start,
                                           int end, QWidget* parent)
    : CInputDlg(prompt, "添加时间分段", 213, parent),
      m_check(name, start, end),
      m_name(new QLineEdit(QString::fromStdString(name), this)),
      m_start(DigitsEdit(this)),
      m_end(DigitsEdit(this)) {
  m_start->setText(QString::fromStdString(FormatInt(start)));
  m_end->setText(QString::fromStdString(FormatInt(end)));
  // Connected after the fill, so the caller's end is shown as handed over.
  connect(m_start, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Typing 90 puts 150 into the end field, replacing an end typed before; a start that cannot be
    // read leaves the end as it is.
    if (const std::optional<int> end = CTimeSegmentCheck::EndForStart(text.toStdString()))
      m_end->setText(QString::fromStdString(FormatInt(*end)));
  });
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("名称:"), m_name);
  form->addRow(QStringLiteral("开始时间(秒):"), m_start);
  form->addRow(QStringLiteral("结束时间(秒):"), m_end);
  SetForm(form);
}

bool CTimeSegmentInputDlg::CheckOK() {
  // On refusal m_check has shown the reason itself and keeps its earlier values.
  return m_check.OnOK(Text(m_name), Text(m_start), Text(m_end), Prompt());
}

}  // namespace kestrova
