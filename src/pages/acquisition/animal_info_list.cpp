/*
 * Shows attribute rows and edits one value at a time through a single line edit that is moved over
 * the chosen cell. BeginEdit records the cell, picks the validator from the row's flag and shows
 * the edit. Losing the focus brings control to EndEdit through the event filter, which writes the
 * text back and emits ValueEdited. m_nRow and m_nColumn name the cell being edited and are -1 when
 * there is none.
 */
#include "pages/acquisition/animal_info_list.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

#include "core/platform/number_text.h"

namespace kestrova {
namespace {

// The numeric rows take what the design page's numeric cells take.
class DecimalValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Intermediate is never returned: Invalid makes QLineEdit drop the change and emit
  // inputRejected, which triggers the hint.
  State validate(QString& input, int& /*pos*/) const override {
    return IsPlainDecimal(input.toStdString(), true) ? Acceptable : Invalid;
  }
};

}  // namespace

CAnimalInfoList::CAnimalInfoList(QWidget* parent) : QTableWidget(0, 3, parent) {
  setHorizontalHeaderLabels(
      {QString::fromUtf8("序号"), QString::fromUtf8("属性项"), QString::fromUtf8("属性值")});
  setColumnWidth(0, 40);
  setColumnWidth(1, 100);
  setColumnWidth(2, 180);
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  setShowGrid(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A child of the viewport, because visualRect() gives viewport coordinates and can then be used
  // as the geometry unchanged.
  m_pEdit = new QLineEdit(viewport());
  m_pEdit->setObjectName("valueEdit");
  m_pEdit->hide();
  m_pEdit->installEventFilter(this);
  // A refused character must not vanish without a word (25.3 became 253).
  connect(m_pEdit, &QLineEdit::inputRejected, this, [this] {
    // Only numeric rows have a validator; the hint about digits would be wrong for a text row.
    if (m_pEdit->validator() == nullptr) return;
    m_sRefusal = QString::fromUtf8("此处只能输入数字,例如 25.3");
    QToolTip::showText(m_pEdit->mapToGlobal(QPoint(0, m_pEdit->height())), m_sRefusal, m_pEdit);
  });
  connect(this, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { BeginEdit(row, column); });
}

void CAnimalInfoList::SetRowNumeric(int row, int flag) {
  if (row < 0) return;
  // Rows skipped over become text rows: flagging row 2 as numeric in an empty vector gives text,
  // text, numeric.
  if (static_cast<int>(m_numeric.size()) <= row)
    m_numeric.resize(static_cast<std::size_t>(row) + 1, kTextRow);
  m_numeric[static_cast<std::size_t>(row)] = flag;
}

bool CAnimalInfoList::BeginEdit(int row, int column) {
  if (column < 2 || row < 0 || row >= rowCount()) return false;
  m_nRow = row;
  m_nColumn = column;
  // A row for which no flag was ever set counts as text.
  const bool numeric = row < static_cast<int>(m_numeric.size()) &&
                       m_numeric[static_cast<std::size_t>(row)] == kNumericRow;
  if (numeric) {
    if (m_pEdit->validator() == nullptr) m_pEdit->setValidator(new DecimalValidator(m_pEdit));
  } else {
    m_pEdit->setValidator(nullptr);
  }
  QTableWidgetItem* cell = item(row, column);
  m_pEdit->setText(cell ? cell->text() : QString());
  m_pEdit->setGeometry(visualRect(model()->index(row, column)));
  m_pEdit->selectAll();
  m_pEdit->show();
  m_pEdit->setFocus();
  return true;
}

void CAnimalInfoList::EndEdit() {
  // Losing the focus with no edit open must not write anything.
  if (m_nRow < 0 || !m_pEdit->isVisible()) return;
  const int row = m_nRow, column = m_nColumn;
  // A cell that was never filled has no item yet.
  if (item(row, column) == nullptr) setItem(row, column, new QTableWidgetItem);
  item(row, column)->setText(m_pEdit->text());
  m_pEdit->hide();
  // Cleared before the signal, so a slot that starts another edit keeps its own cell.
  m_nRow = m_nColumn = -1;
  emit ValueEdited(row, column);
}

bool CAnimalInfoList::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed; it is passed on so that the edit still handles its loss of focus.
  if (watched == m_pEdit && event->type() == QEvent::FocusOut) EndEdit();
  return QTableWidget::eventFilter(watched, event);
}

}  // namespace kestrova
