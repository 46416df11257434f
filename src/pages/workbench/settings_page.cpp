/*
 * Builds the rows of a settings page from top to bottom and carries typed numbers to the
 * workbench. A derived page adds its rows in its constructor and calls SendNumber on an edit,
 * which reads the field, sends the value and keeps or drops it by the answer. A field's value
 * lives in two places, the page's own last variable and a property on the edit, and these methods
 * keep the two in step.
 */
#include "pages/workbench/settings_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/platform/number_text.h"

namespace kestrova {

namespace {
// The value a digits edit holds, shown again when it is left empty.
constexpr const char* kHeldProperty = "kestrovaHeld";
}  // namespace

CSettingsPage::CSettingsPage(int templateId, IMessageTarget* target, QWidget* parent)
    : CMyModelDialog(parent), m_nTemplateId(templateId), m_pTarget(target) {
  // A child of the workbench, shown inside its page area, never a window of its own.
  setWindowFlags(Qt::Widget);
  m_pForm = new QVBoxLayout(this);
  m_pForm->setContentsMargins(8, 8, 8, 8);
  m_pForm->setSpacing(6);
}

// A missing target gives 0, the same answer as a refusal, so a caller that must tell them apart
// has to test the target as well.
LRESULT CSettingsPage::Send(unsigned id, WPARAM wParam, LPARAM lParam) const {
  return m_pTarget ? m_pTarget->OnMessage(id, wParam, lParam) : 0;
}

QLabel* CSettingsPage::AddText(const QString& text, int id) {
  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (id != 0) label->setObjectName(ControlName(id));
  m_pForm->addWidget(label);
  return label;
}

QLabel* CSettingsPage::AddCaptionedText(const QString& caption, const QString& text, int id) {
  auto* row = new QHBoxLayout;
  auto* shown = new QLabel(caption, this);
  shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* value = new QLabel(text, this);
  value->setWordWrap(true);
  value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  value->setObjectName(ControlName(id));
  row->addWidget(shown);
  row->addWidget(value, 1);
  m_pForm->addLayout(row);
  return value;
}

QLineEdit* CSettingsPage::AddDigitsEdit(const QString& label, int id, long long value) {
  auto* row = new QHBoxLayout;
  auto* text = new QLabel(label, this);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(ControlName(id));
  // The limit of nine digits keeps the largest entry at 999999999, within a 32-bit int. Zero
  // digits must also pass, because QLineEdit can hold back editingFinished while its validator
  // rejects the text, and the handler below needs that signal for an emptied field.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
  ShowNumber(edit, value);
  // An emptied field still holds its value; once the user leaves it, it shows
  // that value again rather than a blank the page does not use.
  connect(edit, &QLineEdit::editingFinished, edit, [edit] {
    if (!ParseInt(edit->text().toStdString()))
      ShowNumber(edit, edit->property(kHeldProperty).toLongLong());
  });
  row->addWidget(text);
  row->addWidget(edit, 1);
  m_pForm->addLayout(row);
  return edit;
}

long long CSettingsPage::ReadNumber(QLineEdit* edit, long long& last) {
  const std::optional<long long> value = ParseInt(edit->text().toStdString());
  if (value && *value >= 0) last = *value;
  edit->setProperty(kHeldProperty, last);
  return last;
}

LRESULT CSettingsPage::SendNumber(QLineEdit* edit, long long& last, unsigned id, WPARAM wParam) {
  // Reads into a copy, so last still has the old number if the new one is refused. With last at 30
  // and 45 typed, an answer of 0 puts 30 back in the edit, and another answer makes last 45.
  long long value = last;
  ReadNumber(edit, value);
  const LRESULT answer = Send(id, wParam, static_cast<LPARAM>(value));
  // Without a target the 0 only means that nobody answered, so the typed number is kept.
  if (m_pTarget != nullptr && answer == 0)
    ShowNumber(edit, last);
  else
    last = value;
  return answer;
}

void CSettingsPage::ShowNumber(QLineEdit* edit, long long value) {
  const QSignalBlocker block(edit);
  edit->setText(QString::fromStdString(FormatInt(value)));
  // The property has to follow the text, or a field emptied later would show an older number.
  edit->setProperty(kHeldProperty, value);
}

}  // namespace kestrova
