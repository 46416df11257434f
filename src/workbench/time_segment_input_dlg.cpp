/*
 * Lays out three line edits for a time segment and hands their text to check_, which judges it and
 * keeps the accepted values for the getters. While the user types a start, the end field is
 * refilled from it.
 */
#include "workbench/time_segment_input_dlg.h"

#include <QFormLayout>
#include <QLineEdit>

#include "platform/number_text.h"

namespace kestrova {

CTimeSegmentInputDlg::CTimeSegmentInputDlg(IPrompt& prompt, const std::string& name, int start,
                                           int end, QWidget* parent)
    : CInputDlg(prompt, "添加时间分段", 213, parent),
      check_(name, start, end),
      name_(new QLineEdit(QString::fromStdString(name), this)),
      start_(DigitsEdit(this)),
      end_(DigitsEdit(this)) {
  start_->setText(QString::fromStdString(FormatInt(start)));
  end_->setText(QString::fromStdString(FormatInt(end)));
  // Connected after the fill, so the caller's end is shown as handed over.
  connect(start_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // When EndForStart gives no value for the text, the end field keeps what it shows.
    if (const std::optional<int> end = CTimeSegmentCheck::EndForStart(text.toStdString()))
      end_->setText(QString::fromStdString(FormatInt(*end)));
  });
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("名称:"), name_);
  form->addRow(QStringLiteral("开始时间(秒):"), start_);
  form->addRow(QStringLiteral("结束时间(秒):"), end_);
  SetForm(form);
}

// The edits hold raw text; check_ reports through the prompt.
bool CTimeSegmentInputDlg::CheckOK() {
  return check_.OnOK(Text(name_), Text(start_), Text(end_), Prompt());
}

}  // namespace kestrova
