// The single-line edit a grid lays over a cell while it is edited. It ends on
// Enter, Tab, Esc (which puts the old text back), on Page Up/Down and the
// arrows when the edit was not started by the mouse (or with Ctrl), and when
// it loses the focus; then it reports its text to the grid and goes away.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <string>

#include "widgets/controls/grid_types.h"

namespace kestrova {

class CGridCtrl;

class CGridInPlaceEdit : public QLineEdit {
  Q_OBJECT

 public:
  CGridInPlaceEdit(CGridCtrl* grid, const QRect& rect, int style, int row, int col,
                   const QString& initText, GridKey firstKey);

  int Row() const { return m_nRow; }
  int Column() const { return m_nCol; }
  bool IsClosed() const { return m_bClosed; }
  GridKey LastKey() const { return m_nLastKey; }
  bool ExitsOnArrows() const { return m_bExitOnArrows; }
  // The last message shown for a refused character ("" when none was).
  const QString& RefusalText() const { return m_sRefusal; }

  // Reports the text to the grid (once) and closes the edit.
  void EndEdit();
  // A key handed on by the grid while the edit is open.
  void PostKey(GridKey key);
  // The grid is going away: close without reporting.
  void Detach();

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void EndByKey(GridKey key, bool shift, bool ctrl);
  void InsertTyped(int code);
  // Whether a numeric edit takes typed at the caret (over the selection); a
  // refusal is said next to the edit.
  bool Accepts(const QString& typed);
  void GrowToText();

  QPointer<CGridCtrl> m_pGrid;
  int m_nRow;
  int m_nCol;
  QString m_sInitText;
  GridKey m_nLastKey;
  bool m_bLastShift = false;
  bool m_bLastCtrl = false;
  bool m_bExitOnArrows;
  enum class Kind { Text, Integral, Decimal };
  Kind m_kind;
  QString m_sRefusal;
  bool m_bClosed = false;
};

}  // namespace kestrova
