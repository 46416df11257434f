/*
 * Keeps a grid and the key table in step; grid row is key + 1, because row 0 holds the titles.
 * ShowRow copies a key from the table to the grid. WriteRow copies the other way, calls ShowRow so
 * the grid shows what the table kept, and sends WM_EVENT_KEYS_CHANGED. Clicks and ended edits
 * change the cell first and then call WriteRow. The table is held by reference and must outlive
 * the page.
 */
#include "pages/workbench/event_setting_dlg.h"

#include <QFontMetrics>
#include <QVBoxLayout>
#include <algorithm>

#include "core/model/event_key_table.h"
#include "core/platform/prompt.h"
#include "core/platform/text_codec.h"
#include "widgets/controls/grid_cell_base.h"
#include "widgets/controls/grid_ctrl.h"

namespace kestrova {

namespace {

constexpr int kColumns = 4;
const char* const kHeaders[kColumns] = {"选用", "键名", "事件名称", "事件描述"};
constexpr int kWidths[kColumns] = {40, 40, 80, 110};

// Key 0 gives 'A' and key 25 gives 'Z'; the range is not checked here.
char KeyLetter(int key) { return static_cast<char>('A' + key); }

}  // namespace

CEventSettingDlg::CEventSettingDlg(IPrompt& prompt, IMessageTarget* target, CEventKeyTable& keys,
                                   QWidget* parent)
    : CSettingsPage(IDD, target, parent), m_prompt(prompt), m_keys(keys) {
  // The header is row 0 of the cells, read-only and shaded, as the other pages' grids.
  m_pGrid = new CGridCtrl(CEventKeyTable::kSlotCount + 1, kColumns, 0, 0, this);
  m_pGrid->setObjectName(ControlName(1069));
  for (int row = 0; row <= CEventKeyTable::kSlotCount; ++row) {
    for (int c = 0; c < kColumns; ++c) {
      GridItem item;
      item.row = row;
      item.col = c;
      item.mask = GVIF_FORMAT;
      item.nFormat = DT_CENTER;
      m_pGrid->SetItem(&item);
    }
  }
  for (int c = 0; c < kColumns; ++c) {
    m_pGrid->SetItemText(0, c, kHeaders[c]);
    m_pGrid->SetItemState(0, c, GVIS_READONLY);
    m_pGrid->SetItemBackColor(0, c, RGB(0xEE, 0xBA, 0x2D));
    m_pGrid->SetColumnWidth(c, ColumnWidth(c));
  }
  for (int key = 0; key < CEventKeyTable::kSlotCount; ++key) {
    // The used mark changes by click and the letter is fixed, so only columns 2 and 3 can be typed
    // in.
    m_pGrid->SetItemState(key + 1, 0, GVIS_READONLY);
    m_pGrid->SetItemState(key + 1, 1, GVIS_READONLY);
    ShowRow(key);
  }
  m_pGrid->SetNotifyHook([this](int code, int row, int col) {
    if (code == NM_CLICK && col == 0 && row >= 1) OnUsedClicked(row - 1);
    return 0;
  });
  m_pGrid->SetCellEditedCallback([this](const GridCellEdit& edit) {
    if (edit.row >= 1) OnCellEdited(edit.row - 1, edit.column, edit.text);
  });
  Form()->addWidget(m_pGrid, 1);
}

int CEventSettingDlg::ColumnWidth(int column) const {
  // The given widths are for a narrower font: a CJK title needs its own width
  // and the cell's margins, or "选用" and "键名" show cut.
  const CGridCellBase* cell = m_pGrid->GetCell(0, column);
  if (cell == nullptr) return kWidths[column];
  const QFontMetrics metrics(m_pGrid->CellFont(*cell));
  const int margin = cell->GetMargin();
  // With a title 30 pixels wide and a margin of 4, this is 30 + 8 + 8 = 46, so a 40 pixel column
  // grows to 46.
  const int needed =
      metrics.horizontalAdvance(QString::fromUtf8(kHeaders[column])) + 2 * margin + 8;
  return std::max(kWidths[column], needed);
}

void CEventSettingDlg::ShowRow(int key) {
  int enabled = 0;
  std::string name, description;
  m_keys.GetKey(KeyLetter(key), enabled, name, description);
  const int row = key + 1;
  m_pGrid->SetItemText(row, 0, enabled ? kUsedMark : "");
  m_pGrid->SetItemText(row, 1, std::string(1, KeyLetter(key)));
  m_pGrid->SetItemText(row, 2, name);
  m_pGrid->SetItemText(row, 3, description);
  m_pGrid->update();
}

void CEventSettingDlg::WriteRow(int key) {
  const int row = key + 1;
  // The mark in the cell is the used flag: any text counts as 1, so the cell must be up to date
  // before this call.
  const int enabled = m_pGrid->GetItemText(row, 0).empty() ? 0 : 1;
  m_keys.SetKey(enabled, KeyLetter(key), m_pGrid->GetItemText(row, 2),
                m_pGrid->GetItemText(row, 3));
  ShowRow(key);
  Send(WM_EVENT_KEYS_CHANGED, 0, 0);
}

void CEventSettingDlg::OnUsedClicked(int key) {
  // This method is public, so it checks the key itself and ignores clicks while the page is
  // disabled.
  if (key < 0 || key >= CEventKeyTable::kSlotCount || !isEnabled()) return;
  const int row = key + 1;
  m_pGrid->SetItemText(row, 0, m_pGrid->GetItemText(row, 0).empty() ? kUsedMark : "");
  WriteRow(key);
}

void CEventSettingDlg::OnCellEdited(int key, int column, const std::string& text) {
  if (key < 0 || key >= CEventKeyTable::kSlotCount || (column != 2 && column != 3)) return;
  if (text.find_first_of("\r\n") != std::string::npos) {
    // A line break could not be stored with the platform.
    m_prompt.MessageBox("事件名称和事件描述不能包含换行", "行为记录", MB_OK | MB_ICONWARNING);
    // Puts the table's text back over the refused edit; nothing is written or sent.
    ShowRow(key);
    return;
  }
  const std::size_t size =
      column == 2 ? CEventKeyTable::kNameSize : CEventKeyTable::kDescriptionSize;
  // Cut between characters to what the key table's field holds.
  m_pGrid->SetItemText(key + 1, column, CutToGbkBytes(text, size - 1));
  WriteRow(key);
}

}  // namespace kestrova
