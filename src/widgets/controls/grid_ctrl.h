// The spreadsheet-like grid of the design and results pages. The table, focus
// and selection live in CGridModel and the pixel rules in CGridGeometry; this
// widget paints them, holds the mouse-mode state machine, turns keys into
// focus moves and edits, and exchanges text by clipboard and drag and drop.
//
// The owner answers the notifications (-100, -101, -105, -106, -109, clicks)
// through a hook returning an int: a negative answer to -105 vetoes an edit,
// to -106 restores the old text. WM_GRID_CELL_EDITED goes to the owner's
// IMessageTarget (or a callback) with lParam pointing at the grid's
// GridCellEdit record, valid until the next edit.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "core/platform/window_messages.h"
#include "widgets/controls/grid_cell_edit_host.h"
#include "widgets/controls/grid_geometry.h"
#include "widgets/controls/grid_model.h"
#include "widgets/controls/grid_types.h"

class QMimeData;
class QPainter;

namespace kestrova {

class CGridInPlaceEdit;
class CGridTitleTip;

// The base CGridCellEditHost is private, so just the grid itself can hand out that interface:
// OnEditCell passes *this to the cell's Edit, and the cell calls back through it to open an edit.
// Notifications and edit messages run owner code that may delete the grid. Methods that go on
// working after such a call therefore hold a QPointer to themselves and test it before touching a
// member; new code that calls out has to do the same.
class CGridCtrl : public QAbstractScrollArea, private CGridCellEditHost {
  Q_OBJECT

 public:
  // OnSelecting acts on the four MOUSE_SELECT_ modes and leaves the selection alone in the others.
  // The value 5 is unassigned, so do not treat the modes as a gapless range.
  enum MouseMode {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL = 1,
    MOUSE_SELECT_COL = 2,
    MOUSE_SELECT_ROW = 3,
    MOUSE_SELECT_CELLS = 4,
    MOUSE_OVER_ROW_DIVIDE = 6,
    MOUSE_SIZING_ROW = 7,
    MOUSE_OVER_COL_DIVIDE = 8,
    MOUSE_SIZING_COL = 9,
    MOUSE_PREPARE_EDIT = 10,
    MOUSE_PREPARE_DRAG = 11,
    MOUSE_DRAGGING = 12,
  };
  // Bit flags: GVL_BOTH is GVL_HORZ | GVL_VERT, 1 | 2 = 3, so one direction can be tested with a
  // mask.
  enum GridLines { GVL_NONE = 0, GVL_HORZ = 1, GVL_VERT = 2, GVL_BOTH = 3 };
  // Serves both as the answer to a drag passing over the grid and as the result of a drag the grid
  // started.
  enum class DropEffect { None, Copy, Move };
  using NotifyHook = std::function<int(int code, int row, int col)>;
  using CellEditedCallback = std::function<void(const GridCellEdit&)>;
  // Handed to the cell's Edit as its id argument; the numeric and decimal cells ignore it.
  static constexpr int kEditId = 8;
  // Interval of m_AutoScrollTimer: 25 ms gives at most 40 ticks a second.
  static constexpr int kAutoScrollMs = 25;

  // Styles the default cells and installs the model's redraw hook before it sets the counts, so
  // the hook is already in place when the table first gets its size. The total counts go in ahead
  // of the fixed ones.
  explicit CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0,
                     QWidget* parent = nullptr);
  ~CGridCtrl() override;

  // A change made through this reference bypasses the ResetScrollBars call that the grid's own
  // count and size setters add.
  CGridModel& Model() { return m_Model; }
  const CGridModel& Model() const { return m_Model; }
  const CGridGeometry& Geometry() const { return m_Geometry; }

  // Owner.
  void SetNotifyHook(NotifyHook hook) { m_NotifyHook = std::move(hook); }
  // The pointer is borrowed, so the owner must outlive the grid or be reset to null first. While
  // it is set, the callback below is not called.
  void SetOwner(IMessageTarget* owner) { m_pOwner = owner; }
  void SetCellEditedCallback(CellEditedCallback callback) { m_CellEdited = std::move(callback); }
  // Returns 0 when no hook is set. Callers treat just a negative answer as a refusal, so a grid
  // without a hook accepts edits.
  int SendNotify(int row, int col, int code);
  // Holds the text as typed, even when the edit was refused and the cell has its old text back;
  // read the cell itself for what was stored.
  const GridCellEdit& GetCellEdit() const { return m_CellEdit; }

  // Flags.
  void AllowEditing(bool on) { m_Model.SetEditable(on); }
  bool IsEditable() const { return m_Model.IsEditable(); }
  void AllowDragAndDrop(bool on) { m_bAllowDragAndDrop = on; }
  bool GetDragAndDrop() const { return m_bAllowDragAndDrop; }
  // Stores the GridLines bits without asking for a repaint; call Refresh to show the change at
  // once.
  void SetGridLines(int lines) { m_nGridLines = lines; }
  int GetGridLines() const { return m_nGridLines; }
  void EnableTitleTips(bool on) { m_bTitleTips = on; }
  bool GetTitleTips() const { return m_bTitleTips; }
  void SetHandleTabKey(bool on) { m_bHandleTabKey = on; }
  void SetFrameFocusCell(bool on) { m_bFrameFocus = on; }
  // While drawing is off, Refresh returns without scheduling a paint. Turning it on always
  // refreshes the whole viewport, so a bulk fill can be wrapped in a false and a true call. The
  // second argument counts only together with allow = true.
  void SetRedraw(bool allow, bool resetScrollBars = false);
  COLORREF GetGridLineColor() const { return m_crGridLineColour; }
  COLORREF GetGridBkColor() const { return m_crGridBkColour; }

  // Counts, sizes and cells; every change of a size or count recomputes the
  // scroll bars.
  int GetRowCount() const { return m_Model.GetRowCount(); }
  int GetColumnCount() const { return m_Model.GetColumnCount(); }
  int GetFixedRowCount() const { return m_Model.GetFixedRowCount(); }
  int GetFixedColumnCount() const { return m_Model.GetFixedColumnCount(); }
  // The four count setters recompute the scroll bars even if the model answers false, whereas
  // SetRowHeight and SetColumnWidth return early on a refusal.
  bool SetRowCount(int n);
  bool SetColumnCount(int n);
  bool SetFixedRowCount(int n);
  bool SetFixedColumnCount(int n);
  bool SetRowHeight(int row, int height);
  bool SetColumnWidth(int col, int width);
  int GetRowHeight(int row) const { return m_Model.GetRowHeight(row); }
  int GetColumnWidth(int col) const { return m_Model.GetColumnWidth(col); }
  CGridCellBase* GetCell(int row, int col) const { return m_Model.GetCell(row, col); }
  // Goes straight to the model, without the owner's veto and the cell's validation that
  // SetCellTextChecked adds.
  bool SetItemText(int row, int col, const std::string& text) {
    return m_Model.SetItemText(row, col, text);
  }
  bool SetItemInt(int row, int col, int value) { return m_Model.SetItemInt(row, col, value); }
  bool SetItemFloat(int row, int col, float value) { return m_Model.SetItemFloat(row, col, value); }
  std::string GetItemText(int row, int col) const { return m_Model.GetItemText(row, col); }
  bool SetItem(const GridItem* item) { return m_Model.SetItem(item); }
  int GetItemState(int row, int col) const { return m_Model.GetItemState(row, col); }
  bool SetItemState(int row, int col, int state) { return m_Model.SetItemState(row, col, state); }
  bool SetItemBackColor(int row, int col, COLORREF c) {
    return m_Model.SetItemBackColor(row, col, c);
  }
  template <class T>
  bool SetCellType(int row, int col) {
    return m_Model.SetCellType<T>(row, col);
  }
  bool MergeCells(int minRow, int minCol, int maxRow, int maxCol) {
    return m_Model.MergeCells(minRow, minCol, maxRow, maxCol);
  }
  void SetUsedRowCount(int n) { m_Model.SetUsedRowCount(n); }
  int GetUsedRowCount() const { return m_Model.GetUsedRowCount(); }
  // Ends an open edit first, while its cell still exists to take the text. That can run owner
  // code, and if the grid is deleted there the call stops before touching the model.
  void DeleteAllCells();
  // Also forgets the cells noted as redrawn singly, since the whole viewport is about to be
  // painted.
  void Refresh();

  // Drawing and geometry (viewport pixels).
  bool RedrawCell(int row, int col);
  bool InvalidateCellRect(int row, int col);
  bool GetCellRect(int row, int col, RECT* rect) const {
    return m_Geometry.GetCellRect(row, col, rect);
  }
  CellId GetCellFromPt(POINT point, bool allowFixed = true) const {
    return m_Geometry.GetCellFromPt(point, allowFixed);
  }
  bool IsCellVisible(int row, int col) const { return m_Geometry.IsCellVisible(row, col); }
  CellId GetTopLeftNonFixedCell() const { return m_Geometry.GetTopLeftNonFixedCell(); }
  CellRange GetVisibleNonFixedCellRange(RECT* rect = nullptr) const {
    return m_Geometry.GetVisibleNonFixedCellRange(rect);
  }

  // Scrolling.
  void ResetScrollBars();
  void EnsureVisible(int row, int col);
  void OnVScroll(CGridGeometry::ScrollCode code, int thumb = 0);
  void OnHScroll(CGridGeometry::ScrollCode code, int thumb = 0);
  int GetVScrollMax() const { return m_nVScrollMax; }
  int GetHScrollMax() const { return m_nHScrollMax; }
  int GetWheelScrollLines() const { return m_nRowsPerWheelNotch; }

  // Focus and selection.
  CellId GetFocusCell() const { return m_Model.GetFocusCell(); }
  CellId SetFocusCell(int row, int col) { return m_Model.SetFocusCell(row, col); }
  void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool force = false,
                        bool select = true) {
    m_Model.SetSelectedRange(minRow, minCol, maxRow, maxCol, force, select);
  }
  // Sends GVN_SELCHANGING for the cell of the last left click, and GVN_SELCHANGED afterwards for
  // the focus cell.
  virtual void SelectAllCells();
  void ResetSelectedRange() { m_Model.ResetSelectedRange(); }
  bool IsCellSelected(int row, int col) const { return m_Model.IsCellSelected(row, col); }
  CellRange GetSelectedCellRange() const { return m_Model.GetSelectedCellRange(); }
  std::size_t GetSelectedCount() const { return m_Model.GetSelectedCount(); }
  bool IsCellEditable(int row, int col) const { return m_Model.IsCellEditable(row, col); }
  // Extends the selection from the model's start cell to this one, in the way m_MouseMode asks.
  // Row and column modes order the two ends, so the direction does not matter: a start in column 5
  // and a cell in column 2 select columns 2 to 5, from the first non-fixed row to the last.
  void OnSelecting(CellId cell);
  int GetMouseMode() const { return m_MouseMode; }

  // Mouse and keys, in viewport pixels; the Qt event handlers call these.
  void OnLButtonDown(POINT point, bool shift, bool ctrl);
  void OnMouseMove(POINT point, bool leftDown);
  void OnLButtonUp(POINT point);
  void OnLButtonDblClk(POINT point);
  void OnRButtonUp(POINT point);
  void OnAutoScrollTimer();
  void OnKeyDown(int vk, bool shift, bool ctrl);
  void OnChar(GridKey key, bool ctrl);

  // In-place editing.
  void OnEditCell(int row, int col, POINT point, GridKey key);
  void EndEditing();
  void OnEndEditCell(int row, int col, const std::string& text);
  // For changes made without an in-place edit, such as paste and clear. The owner can veto before
  // and after, as for a typed edit, but no WM_GRID_CELL_EDITED is sent.
  void SetCellTextChecked(int row, int col, const std::string& text);
  // A cell that does not exist counts as valid.
  bool ValidateEdit(int row, int col, const std::string& text);
  // From the edit when it ends; lastKey is what ended it.
  void OnEndEditNotify(int row, int col, const std::string& text, GridKey lastKey, bool shift,
                       bool ctrl);
  // May return an edit that is already closed but not yet destroyed, so check IsClosed before
  // using it.
  CGridInPlaceEdit* GetInPlaceEdit() const;

  // Clipboard text and drag and drop.
  virtual void ClearSelectedCells();
  // Null when the model has no selection text to give.
  virtual std::unique_ptr<QMimeData> CreateSelectionData() const;
  // True means that the paste was carried out, not that each cell took its text: the owner or a
  // cell can still refuse single fields.
  virtual bool PasteTextAt(int row, int col, const QMimeData* data, bool select);
  virtual void CopySelection();
  virtual void CutSelection();
  virtual void PasteClipboard();
  virtual void OnBeginDrag();
  virtual DropEffect OnDragEnter(const QMimeData* data, bool ctrl, POINT point);
  virtual DropEffect OnDragOver(const QMimeData* data, bool ctrl, POINT point);
  virtual void OnDragLeave();
  virtual bool OnDrop(const QMimeData* data, DropEffect effect, POINT point);
  CellId GetDropCell() const { return m_LastDragOverCell; }

  CGridTitleTip* GetTitleTip() const { return m_pTitleTip; }

  // The font a cell draws with.
  QFont CellFont(const CGridCellBase& cell) const;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

  // Runs the drag of the selection; the answer is what the target did.
  virtual DropEffect ExecDrag(std::unique_ptr<QMimeData> data);

  void OnDraw(QPainter& painter, const QRect& clip);
  bool DrawCell(QPainter& painter, int row, int col, RECT rect, bool erase);

 private:
  bool CreateInPlaceEdit(int row, int col, const RECT& rect, int style, const std::string& text,
                         GridKey firstKey) override;
  void SendKeyToEdit(int row, int col, GridKey key) override;
  void EndInPlaceEdit(int row, int col) override;

  // Called from the hook that the constructor gives the model, so it can run inside a model call;
  // the destructor removes the hook.
  void OnModelRedraw(int row, int col, CGridModel::RedrawKind kind);
  void SyncGeometry();
  // Does nothing for an empty cell or one being edited.
  void OfferTitleTip(CellId cell);
  void HideTitleTip();
  void OnScrollAction(bool vertical, int action);
  void EraseBackground(QPainter& painter, const QRect& clip, const RECT& extent);
  void DrawCellLines(QPainter& painter, int row, int col);

  CGridModel m_Model;
  // Constructed from m_Model, so it must stay declared after it.
  CGridGeometry m_Geometry;
  GridCellEdit m_CellEdit;
  NotifyHook m_NotifyHook;
  IMessageTarget* m_pOwner = nullptr;
  CellEditedCallback m_CellEdited;

  COLORREF m_crGridBkColour = 0;
  COLORREF m_crGridLineColour = RGB(192, 192, 192);
  COLORREF m_crWindowText = 0;
  COLORREF m_crWindowColour = 0;
  COLORREF m_crHighlight = 0;
  COLORREF m_crHighlightText = 0;
  COLORREF m_crTTipBackClr = CLR_DEFAULT;
  COLORREF m_crTTipTextClr = CLR_DEFAULT;

  int m_nGridLines = GVL_BOTH;
  bool m_bAllowDragAndDrop = false;
  bool m_bAllowDraw = true;
  bool m_bHandleTabKey = true;
  bool m_bTitleTips = true;
  bool m_bFrameFocus = true;
  int m_nVScrollMax = 0;
  int m_nHScrollMax = 0;
  bool m_bResettingBars = false;
  // Replaced in the constructor by the application's wheel setting.
  int m_nRowsPerWheelNotch = 3;

  int m_MouseMode = MOUSE_NOTHING;
  bool m_bLMouseButtonDown = false;
  POINT m_LeftClickDownPoint;
  POINT m_LastMousePoint;
  POINT m_CursorPoint;
  CellId m_LeftClickDownCell;
  QTimer m_AutoScrollTimer;

  // The drop target, and the cell OnDragLeave takes the highlight from. It keeps its value after
  // OnDragLeave and becomes invalid when the drag moves off the cells.
  CellId m_LastDragOverCell;
  // The edit is a child of the viewport, which deletes it; the QPointer then turns null by itself.
  // Until then it may point at a closed edit.
  QPointer<CGridInPlaceEdit> m_pEdit;
  // Owned by the viewport as its child, so the grid must not delete it.
  CGridTitleTip* m_pTitleTip = nullptr;
  // Cells redrawn by themselves since the last paint: they get their grid
  // lines back, as a single-cell redraw does.
  std::unordered_set<std::uint64_t> m_RedrawnCells;
  mutable const GridFont* m_pLastFont = nullptr;
  mutable GridFont m_LastFontValue;
  mutable QFont m_LastQFont;
};

}  // namespace kestrova
