// The experiment and metric trees: a tree whose items can be given their own
// colour, font and boldness by their text (items with the same text share one
// style), used to show the test state of each track.
#pragma once

#include <QFont>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/platform/win_types.h"

namespace kestrova {

class CTreeCtrlX : public QTreeWidget {
  Q_OBJECT

 public:
  struct ItemStyle {
    std::optional<COLORREF> colour;  // none: the tree's colour
    std::optional<QFont> font;       // none: the tree's own font
  };

  explicit CTreeCtrlX(QWidget* parent = nullptr);
  ~CTreeCtrlX() override;

  // Number of ancestors: 0 for a top-level item.
  int GetItemDepth(const QTreeWidgetItem* item) const;
  int GetChildCount(const QTreeWidgetItem* item) const;
  // The first item in view, in visible order, whose text is exactly text; items
  // scrolled out of view or inside collapsed branches are not found.
  QTreeWidgetItem* FindVisibleItem(const std::string& text) const;

  void SetItemBold(const std::string& text, bool bold);
  bool IsItemBold(const std::string& text) const;
  // A font with an empty family stands for the tree's own font.
  void SetItemFont(const std::string& text, const QFont& font);
  void SetItemColor(const std::string& text, COLORREF colour);
  // 0 plain again, 1 and 2 red, bold, italic and underlined, 3 green.
  void SetItemLook(const std::string& text, int look);
  // Empties the style map and deletes every item.
  void DeleteAllItems();

  const ItemStyle* FindStyle(const std::string& text) const;

 private:
  std::unordered_map<std::string, ItemStyle> m_styles;
};

}  // namespace kestrova
