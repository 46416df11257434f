// The user list of the log-in dialog: one line per user, a picture and a text,
// drawn white, blue while selected. The selected item is the highlighted one,
// however it got there (mouse, keys or the program), so acting on
// GetSelectedItem never picks another user than the one shown.
#pragma once

#include <QListWidget>
#include <QPixmap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/win_types.h"

namespace kestrova {

class CListBoxEx : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 25;
  static constexpr int kBitmapWidth = 30;
  static constexpr std::size_t kTextField = 260;  // bytes, terminator included
  static constexpr std::size_t kReadField = 52;   // bytes GetItemText hands out, likewise

  explicit CListBoxEx(QWidget* parent = nullptr);
  ~CListBoxEx() override;

  // Appends; the text is kept to at most 259 GBK bytes, cut between characters.
  // Answers the new item's index.
  int AddItem(const std::string& text, int bitmapId);
  // Throws std::invalid_argument for an index that does not exist. Deleting the
  // selected item leaves nothing selected.
  void DeleteItem(int index);
  void SelectItem(int index);
  // The highlighted item, -1 for none.
  int GetSelectedItem() const;
  // At most 51 GBK bytes of the item's text; std::invalid_argument when missing.
  std::string GetItemText(int index) const;
  int GetItemBitmap(int index) const;
  int GetItemCount() const { return static_cast<int>(m_records.size()); }

  // Pictures by bitmap id; without a loader no picture is drawn.
  void SetBitmapLoader(std::function<QPixmap(int)> loader) { m_loader = std::move(loader); }
  QPixmap BitmapFor(int bitmapId) const;

  bool SunkenEdge() const { return m_sunkenEdge; }
  void SetSunkenEdge(bool on);
  COLORREF SelectedBackground() const { return m_selBack; }
  COLORREF NormalBackground() const { return m_normalBack; }
  COLORREF SelectedText() const { return m_selText; }

 private:
  struct ItemRecord {
    std::string text;
    int bitmapId = 0;
  };
  const ItemRecord& RecordAt(int index) const;
  void OnCurrentRowChanged(int row);

  std::vector<std::unique_ptr<ItemRecord>> m_records;  // in list order
  std::function<QPixmap(int)> m_loader;
  int m_painted = 0;  // the item last repainted as selected
  bool m_sunkenEdge = true;
  COLORREF m_selBack = 0xFF0000;     // blue
  COLORREF m_normalBack = 0xFFFFFF;  // white
  COLORREF m_selText = 0xFFFFFF;     // white
};

}  // namespace kestrova
