// The grid widget's set-up, counts and sizes, selection and title tip. Painting,
// scrolling, the mouse, keys, in-place editing and the clipboard each have
// their own grid_ctrl_*.cpp.
#include "widgets/controls/grid_ctrl.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScrollBar>

#include "widgets/controls/grid_in_place_edit.h"
#include "widgets/controls/grid_title_tip.h"
#include "widgets/controls/qt_colour.h"

namespace kestrova {

CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_Geometry(m_Model) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAcceptDrops(true);
  viewport()->setMouseTracking(true);

  // The colours are kept for good, so they come from the active group: a grid
  // made on a page that is still disabled must not keep the greyed ones.
  const QPalette pal = palette();
  const auto colour = [&pal](QPalette::ColorRole role) {
    return ToColorRef(pal.color(QPalette::Active, role));
  };
  m_crWindowText = colour(QPalette::Text);
  m_crWindowColour = colour(QPalette::Base);
  m_crGridBkColour = colour(QPalette::Mid);
  m_crHighlight = colour(QPalette::Highlight);
  m_crHighlightText = colour(QPalette::HighlightedText);
  const COLORREF btnFace = colour(QPalette::Button);
  m_nRowsPerWheelNotch = QApplication::wheelScrollLines();

  // The default cells take the widget's font and are measured in it.
  const QFont f = font();
  GridFont gf;
  gf.faceName = f.family().toStdString();
  gf.height = QFontInfo(f).pixelSize();
  gf.weight = f.weight();
  gf.italic = f.italic();
  const QFontMetrics fm(f);
  for (int i = 0; i < 4; ++i) {
    CGridDefaultCell* def = m_Model.GetDefaultCell(i & 1, i & 2);
    def->SetTextColor(m_crWindowText);
    def->SetBackColor(i == 0 ? m_crWindowColour : btnFace);
    def->SetFont(&gf);
    def->SetMargin(fm.horizontalAdvance(QLatin1Char(' ')));
    def->SetWidth(fm.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX ")));
    def->SetHeight(fm.height() * 3 / 2);
  }
  m_LastQFont = f;

  m_Model.SetRedrawHook(
      [this](int row, int col, CGridModel::RedrawKind kind) { OnModelRedraw(row, col, kind); });
  m_pTitleTip = new CGridTitleTip(viewport());

  m_AutoScrollTimer.setInterval(kAutoScrollMs);
  connect(&m_AutoScrollTimer, &QTimer::timeout, this, [this] { OnAutoScrollTimer(); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnScrollAction(true, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnScrollAction(false, action); });
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  SetRowCount(rows);
  SetColumnCount(cols);
  SetFixedRowCount(fixedRows);
  SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl() {
  // The edit and tip are children of the viewport, which deletes them after
  // this body: cut the edit off now so it cannot report to a grid that is
  // half gone (or call back into an owner that is deleting the grid from the
  // edit's own end-of-edit handler).
  if (m_pEdit) m_pEdit->Detach();
  m_Model.SetRedrawHook(nullptr);
}

int CGridCtrl::SendNotify(int row, int col, int code) {
  if (!m_NotifyHook) return 0;
  return m_NotifyHook(code, row, col);
}

void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars) {
  m_bAllowDraw = allow;
  if (allow && resetScrollBars) ResetScrollBars();
  if (allow) Refresh();
}

// ---- counts and sizes ---------------------------------------------------

bool CGridCtrl::SetRowCount(int n) {
  const bool ok = m_Model.SetRowCount(n);
  ResetScrollBars();
  return ok;
}

bool CGridCtrl::SetColumnCount(int n) {
  const bool ok = m_Model.SetColumnCount(n);
  ResetScrollBars();
  return ok;
}

bool CGridCtrl::SetFixedRowCount(int n) {
  const bool ok = m_Model.SetFixedRowCount(n);
  ResetScrollBars();
  return ok;
}

bool CGridCtrl::SetFixedColumnCount(int n) {
  const bool ok = m_Model.SetFixedColumnCount(n);
  ResetScrollBars();
  return ok;
}

bool CGridCtrl::SetRowHeight(int row, int height) {
  if (!m_Model.SetRowHeight(row, height)) return false;
  ResetScrollBars();
  return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width) {
  if (!m_Model.SetColumnWidth(col, width)) return false;
  ResetScrollBars();
  return true;
}

void CGridCtrl::DeleteAllCells() {
  QPointer<CGridCtrl> self(this);
  EndEditing();
  if (!self) return;
  m_Model.DeleteAllCells();
  ResetScrollBars();
}

void CGridCtrl::Refresh() {
  if (!m_bAllowDraw) return;
  m_RedrawnCells.clear();
  viewport()->update();
}

// ---- focus and selection ----------------------------------------------------

void CGridCtrl::SelectAllCells() {
  SendNotify(m_LeftClickDownCell.row, m_LeftClickDownCell.col, GVN_SELCHANGING);
  m_Model.SelectAllCells();
  const CellId focus = GetFocusCell();
  SendNotify(focus.row, focus.col, GVN_SELCHANGED);
}

void CGridCtrl::OnSelecting(CellId cell) {
  const CellId start = m_Model.GetSelectionStartCell();
  switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
      m_Model.SelectAllCells();
      break;
    case MOUSE_SELECT_COL:
      m_Model.SetSelectedRange(GetFixedRowCount(), std::min(start.col, cell.col), GetRowCount() - 1,
                               std::max(start.col, cell.col));
      break;
    case MOUSE_SELECT_ROW:
      m_Model.SetSelectedRange(std::min(start.row, cell.row), GetFixedColumnCount(),
                               std::max(start.row, cell.row), GetColumnCount() - 1);
      break;
    case MOUSE_SELECT_CELLS:
      m_Model.SelectCells(cell);
      break;
    default:
      break;
  }
}

// ---- title tip ----------------------------------------------------------------

void CGridCtrl::OfferTitleTip(CellId cell) {
  const CGridCellBase* c = GetCell(cell.row, cell.col);
  if (!c || c->GetText().empty() || c->IsEditing()) return;
  RECT rc;
  if (!GetCellRect(cell.row, cell.col, &rc)) return;
  const QFont f = CellFont(*c);
  m_pTitleTip->Show(rc, QString::fromStdString(c->GetTipText()), 0, &rc, &f, m_crTTipTextClr,
                    m_crTTipBackClr);
}

void CGridCtrl::HideTitleTip() {
  if (m_pTitleTip) m_pTitleTip->Hide();
}

}  // namespace kestrova
