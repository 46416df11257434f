#include "widgets/controls/grid_in_place_edit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QToolTip>

#include "core/platform/number_text.h"
#include "widgets/controls/grid_ctrl.h"
#include "widgets/controls/grid_virtual_key.h"

namespace kestrova {
namespace {

// One edit ends at a time: the focus change an ending causes must not end it
// (or the next one) again.
bool s_bEnding = false;

bool IsNavigationKey(int vk) { return vk >= VK_PRIOR && vk <= VK_DOWN; }

constexpr const char* kIntegralOnly = "此处只能输入整数";
constexpr const char* kDecimalOnly = "此处只能输入数字,例如 25.3";

}  // namespace

CGridInPlaceEdit::CGridInPlaceEdit(CGridCtrl* grid, const QRect& rect, int style, int row, int col,
                                   const QString& initText, GridKey firstKey)
    : QLineEdit(grid->viewport()),
      m_pGrid(grid),
      m_nRow(row),
      m_nCol(col),
      m_sInitText(initText),
      m_bExitOnArrows(!firstKey.IsVirtual(VK_LBUTTON)),
      m_kind((style & ES_DECIMAL)  ? Kind::Decimal
             : (style & ES_NUMBER) ? Kind::Integral
                                   : Kind::Text) {
  setObjectName(QStringLiteral("GridInPlaceEdit"));
  setAttribute(Qt::WA_DeleteOnClose);
  if (style & ES_RIGHT)
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  else if (style & ES_CENTER)
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  else
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setGeometry(rect);
  if (const CGridDefaultCell* def = grid->Model().GetDefaultCell(false, false))
    setFont(grid->CellFont(*def));
  setText(initText);
  show();
  setFocus(Qt::OtherFocusReason);

  const bool isChar = firstKey.kind == GridKey::Kind::Char;
  const int code = firstKey.code;
  if (firstKey.IsVirtual(VK_LBUTTON) || firstKey.IsVirtual(VK_RETURN) ||
      firstKey.IsChar(VK_RETURN)) {
    end(false);
  } else if (firstKey.IsVirtual(VK_BACK) || firstKey.IsChar(VK_BACK)) {
    end(false);
    backspace();
  } else if (!isChar && (code == VK_TAB || code == VK_SPACE || code == VK_END || code == VK_HOME ||
                         IsNavigationKey(code))) {
    selectAll();
  } else if (firstKey.IsChar(VK_SPACE) || firstKey.IsChar(VK_TAB)) {
    selectAll();
  } else if (isChar) {
    // The typed character replaces the text.
    selectAll();
    InsertTyped(code);
  } else {
    selectAll();
  }
}

void CGridInPlaceEdit::PostKey(GridKey key) {
  if (key.kind == GridKey::Kind::Char) InsertTyped(key.code);
}

void CGridInPlaceEdit::InsertTyped(int code) {
  if (code < 0x20 || code == 0x7F) return;
  const char32_t ch = static_cast<char32_t>(code);
  const QString typed = QString::fromUcs4(&ch, 1);
  if (!Accepts(typed)) return;
  insert(typed);
  GrowToText();
}

bool CGridInPlaceEdit::Accepts(const QString& typed) {
  bool ok = true;
  if (m_kind == Kind::Integral) {
    for (const QChar c : typed)
      if (c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) ok = false;
  } else if (m_kind == Kind::Decimal) {
    QString after = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
      pos = selectionStart();
      after.remove(pos, static_cast<qsizetype>(selectedText().size()));
    }
    after.insert(pos, typed);
    ok = IsPlainDecimal(after.toStdString(), true);
  }
  if (ok) return true;
  // Dropping the character without a word is how 25.3 became 253.
  m_sRefusal = QString::fromUtf8(m_kind == Kind::Integral ? kIntegralOnly : kDecimalOnly);
  QToolTip::showText(mapToGlobal(QPoint(0, height())), m_sRefusal, this);
  return false;
}

void CGridInPlaceEdit::GrowToText() {
  const int wanted = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
  if (wanted <= width() || !m_pGrid) return;
  const int limit = m_pGrid->viewport()->width();
  const int right = std::min(x() + wanted, limit);
  if (right > x() + width()) resize(right - x(), height());
}

bool CGridInPlaceEdit::event(QEvent* e) {
  // Tab belongs to the edit, not to focus navigation.
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
      keyPressEvent(ke);
      return true;
    }
  }
  return QLineEdit::event(e);
}

void CGridInPlaceEdit::keyPressEvent(QKeyEvent* e) {
  const bool shift = (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const int vk = VirtualKeyOf(e->key());
  if (IsArrowOrPageKey(vk)) {
    if (m_bExitOnArrows || ctrl) {
      EndByKey(GridKey::Virtual(vk), shift, ctrl);
      return;
    }
    // The edit keeps the key: it must not reach the grid and move the focus.
    QLineEdit::keyPressEvent(e);
    e->accept();
    return;
  }
  switch (vk) {
    case VK_TAB:
      EndByKey(GridKey::Virtual(VK_TAB), shift, ctrl);
      return;
    case VK_RETURN:
      EndByKey(GridKey::Virtual(VK_RETURN), shift, ctrl);
      return;
    case VK_ESCAPE:
      setText(m_sInitText);
      EndByKey(GridKey::Virtual(VK_ESCAPE), shift, ctrl);
      return;
    default:
      break;
  }
  // A numeric edit refuses what would not make a number; keys without text
  // (Backspace, Delete, Home, End) still work.
  if (m_kind != Kind::Text && !ctrl && !e->text().isEmpty() && e->text().front().isPrint() &&
      !Accepts(e->text()))
    return;
  QLineEdit::keyPressEvent(e);
  if (!e->text().isEmpty()) GrowToText();
}

void CGridInPlaceEdit::EndByKey(GridKey key, bool shift, bool ctrl) {
  m_nLastKey = key;
  m_bLastShift = shift;
  m_bLastCtrl = ctrl;
  // The edit reports first and then hands the focus to the grid: the owner
  // may delete the grid on the cell-edited message, which must not happen
  // while Qt is inside the grid's setFocus.
  EndEdit();
}

void CGridInPlaceEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  EndEdit();
}

void CGridInPlaceEdit::EndEdit() {
  if (s_bEnding || m_bClosed) return;
  s_bEnding = true;
  m_bClosed = true;
  QPointer<CGridInPlaceEdit> self(this);
  QPointer<CGridCtrl> grid(m_pGrid);
  const std::string edited = text().toStdString();
  if (grid) grid->OnEndEditNotify(m_nRow, m_nCol, edited, m_nLastKey, m_bLastShift, m_bLastCtrl);
  s_bEnding = false;
  if (!self) return;
  // A next edit opened by Tab or an arrow keeps the focus it took.
  if (grid && (hasFocus() || (window() && window()->focusWidget() == this)))
    grid->setFocus(Qt::OtherFocusReason);
  hide();
  deleteLater();
}

void CGridInPlaceEdit::Detach() {
  m_bClosed = true;
  m_pGrid = nullptr;
}

}  // namespace kestrova
