// Records and constants shared by the grid's model, geometry and widget.
// Nothing here depends on Qt: the model and geometry are driven by tests
// without a window.
#pragma once

#include <cstdint>
#include <string>

#include "core/platform/message_payload.h"
#include "core/platform/win_types.h"

namespace kestrova {

// One cell; (-1, -1) means none.
struct CellId {
  int row = -1;
  int col = -1;
  bool IsValid() const { return row >= 0 && col >= 0; }
  friend bool operator==(const CellId&, const CellId&) = default;
};

// A block of cells, both corners included; all -1 means none.
struct CellRange {
  int minRow = -1;
  int minCol = -1;
  int maxRow = -1;
  int maxCol = -1;
  bool IsValid() const {
    return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && maxRow >= minRow &&
           maxCol >= minCol;
  }
  bool InRange(int row, int col) const {
    return minRow <= row && row <= maxRow && minCol <= col && col <= maxCol;
  }
  bool InRange(CellId cell) const { return InRange(cell.row, cell.col); }
  long long Area() const {
    return static_cast<long long>(maxRow - minRow + 1) *
           static_cast<long long>(maxCol - minCol + 1);
  }
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

// Cell state bits.
inline constexpr int GVIS_FOCUSED = 0x1;
inline constexpr int GVIS_SELECTED = 0x2;
inline constexpr int GVIS_DROPHILITED = 0x4;
inline constexpr int GVIS_READONLY = 0x8;
inline constexpr int GVIS_FIXED = 0x10;
inline constexpr int GVIS_FIXEDROW = 0x20;
inline constexpr int GVIS_FIXEDCOL = 0x40;
inline constexpr int GVIS_MODIFIED = 0x80;

// GridItem mask bits.
inline constexpr int GVIF_TEXT = 0x1;
inline constexpr int GVIF_IMAGE = 0x2;
inline constexpr int GVIF_PARAM = 0x4;
inline constexpr int GVIF_STATE = 0x8;
inline constexpr int GVIF_BKCLR = 0x10;
inline constexpr int GVIF_FGCLR = 0x20;
inline constexpr int GVIF_FORMAT = 0x40;
inline constexpr int GVIF_FONT = 0x80;
inline constexpr int GVIF_MARGIN = 0x100;

// A cell colour of this value takes the default cell's colour.
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// Text-drawing format flags, as the stored formats use them.
inline constexpr int DT_LEFT = 0x0;
inline constexpr int DT_CENTER = 0x1;
inline constexpr int DT_RIGHT = 0x2;
inline constexpr int DT_VCENTER = 0x4;
inline constexpr int DT_BOTTOM = 0x8;
inline constexpr int DT_WORDBREAK = 0x10;
inline constexpr int DT_SINGLELINE = 0x20;
inline constexpr int DT_NOPREFIX = 0x800;
inline constexpr int DT_END_ELLIPSIS = 0x8000;

// Edit styles of the in-place edit.
inline constexpr int ES_LEFT = 0x0;
inline constexpr int ES_CENTER = 0x1;
inline constexpr int ES_RIGHT = 0x2;
inline constexpr int ES_NUMBER = 0x2000;
// Ours: a decimal number (digits, one point, a leading minus).
inline constexpr int ES_DECIMAL = 0x10000;

// Notification codes the grid sends to its owner (the list-view values).
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int GVN_SELCHANGING = -100;
inline constexpr int GVN_SELCHANGED = -101;
inline constexpr int GVN_BEGINLABELEDIT = -105;
inline constexpr int GVN_ENDLABELEDIT = -106;
inline constexpr int GVN_BEGINDRAG = -109;

// Virtual key codes the grid's rules are written in.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F2 = 0x71;

// A key that starts or ends an edit. Characters and virtual keys share codes
// ('!' is 0x21 like Page Up, '(' 0x28 like the down arrow), so the kind travels
// with the code; a typed '!' must replace the text, not act as Page Up.
struct GridKey {
  enum class Kind { None, Virtual, Char };
  Kind kind = Kind::None;
  int code = 0;  // a VK_ code, or a Unicode code point

  static GridKey Virtual(int vk) { return {Kind::Virtual, vk}; }
  static GridKey Char(int ch) { return {Kind::Char, ch}; }
  bool IsVirtual(int vk) const { return kind == Kind::Virtual && code == vk; }
  bool IsChar(int ch) const { return kind == Kind::Char && code == ch; }
  friend bool operator==(const GridKey&, const GridKey&) = default;
};

// A cell font; height in pixels, 0 takes the platform's default size.
struct GridFont {
  std::string faceName;
  int height = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int escapement = 0;  // tenths of a degree
  friend bool operator==(const GridFont&, const GridFont&) = default;
};

// The argument of SetItem; only the fields named in mask are applied.
struct GridItem {
  int row = 0;
  int col = 0;
  int mask = 0;
  int state = 0;
  int nFormat = 0;
  int iImage = -1;
  COLORREF crBkClr = CLR_DEFAULT;
  COLORREF crFgClr = CLR_DEFAULT;
  std::intptr_t lParam = 0;
  GridFont lfFont;
  int nMargin = 0;
  std::string strText;
};

// What WM_GRID_CELL_EDITED points at; kept in the grid until its next edit.
struct GridCellEdit {
  int column = 0;
  int row = 0;
  std::string text;
};

template <>
struct MessagePayload<WM_GRID_CELL_EDITED> {
  using Type = GridCellEdit;
};

}  // namespace kestrova
