/*
 * Colours and fonts are kept in a map keyed by item text, and the delegate looks them up each time
 * it prepares an item for drawing. Boldness takes another path: it is stored in the tree item's
 * own font, and the delegate carries it over to the styled font. Changing a style therefore needs
 * only a viewport repaint, while changing boldness needs the item to be found in view.
 */
#include "widgets/controls/tree_ctrl_x.h"

#include <QStyledItemDelegate>

#include "widgets/controls/qt_colour.h"

namespace kestrova {
namespace {

// Styled items that are neither selected nor drop targets are drawn with their
// entry's font (bold when the item is) and colour on the window colour.
class TreeCtrlXDelegate : public QStyledItemDelegate {
 public:
  explicit TreeCtrlXDelegate(CTreeCtrlX* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base call fills the option from the model, so it has to run before the style's font and
    // colours replace those values.
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected) return;
    const CTreeCtrlX::ItemStyle* style =
        m_tree->FindStyle(index.data(Qt::DisplayRole).toString().toStdString());
    if (!style) return;
    const bool bold = index.data(Qt::FontRole).value<QFont>().bold();
    // Boldness comes from the item, so a bold flag in the font given to SetItemFont has no effect
    // here.
    QFont font = style->font && !style->font->family().isEmpty() ? *style->font : m_tree->font();
    font.setBold(bold);
    option->font = font;
    if (style->colour) option->palette.setColor(QPalette::Text, ToQColor(*style->colour));
    option->backgroundBrush = m_tree->palette().color(QPalette::Base);
  }

 private:
  CTreeCtrlX* m_tree;
};

}  // namespace

CTreeCtrlX::CTreeCtrlX(QWidget* parent) : QTreeWidget(parent) {
  setItemDelegate(new TreeCtrlXDelegate(this));
  setHeaderHidden(true);
}

CTreeCtrlX::~CTreeCtrlX() { m_styles.clear(); }

int CTreeCtrlX::GetItemDepth(const QTreeWidgetItem* item) const {
  int depth = 0;
  for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent()) ++depth;
  return depth;
}

int CTreeCtrlX::GetChildCount(const QTreeWidgetItem* item) const {
  return item ? item->childCount() : 0;
}

QTreeWidgetItem* CTreeCtrlX::FindVisibleItem(const std::string& text) const {
  const QString wanted = QString::fromStdString(text);
  const int viewHeight = viewport()->height();
  // Starts at the item under the viewport's top-left corner and walks down until one begins below
  // the view.
  for (QTreeWidgetItem* item = itemAt(QPoint(1, 1)); item; item = itemBelow(item)) {
    const QRect r = visualItemRect(item);
    if (r.isEmpty() || r.top() >= viewHeight) break;
    if (item->text(0) == wanted) return item;
  }
  return nullptr;
}

// Changes just the first match in view, unlike the colour and font, which apply to every item with
// this text. Without a match nothing is stored for later.
void CTreeCtrlX::SetItemBold(const std::string& text, bool bold) {
  QTreeWidgetItem* item = FindVisibleItem(text);
  if (!item) return;
  QFont f = item->font(0);
  f.setBold(bold);
  item->setFont(0, f);
}

bool CTreeCtrlX::IsItemBold(const std::string& text) const {
  const QTreeWidgetItem* item = FindVisibleItem(text);
  return item && item->font(0).bold();
}

void CTreeCtrlX::SetItemFont(const std::string& text, const QFont& font) {
  m_styles[text].font = font;
  viewport()->update();
}

void CTreeCtrlX::SetItemColor(const std::string& text, COLORREF colour) {
  m_styles[text].colour = colour;
  viewport()->update();
}

// Colour and font go through the style map and boldness through the item. An unknown look changes
// nothing.
void CTreeCtrlX::SetItemLook(const std::string& text, int look) {
  QFont font = this->font();
  switch (look) {
    case 0:
      SetItemColor(text, 0);
      SetItemFont(text, font);
      SetItemBold(text, false);
      // Comes after the setters because they create the entry again; once it is gone, the delegate
      // leaves the item to the default drawing.
      m_styles.erase(text);
      break;
    case 1:
    case 2:
      // A COLORREF holds red in its lowest byte, so this is pure red.
      SetItemColor(text, 0x0000FF);
      font.setItalic(true);
      font.setUnderline(true);
      SetItemFont(text, font);
      SetItemBold(text, true);
      break;
    case 3:
      SetItemColor(text, 0x00FF00);
      SetItemFont(text, font);
      SetItemBold(text, false);
      break;
    default:
      return;
  }
  viewport()->update();
}

void CTreeCtrlX::DeleteAllItems() {
  m_styles.clear();
  clear();
}

const CTreeCtrlX::ItemStyle* CTreeCtrlX::FindStyle(const std::string& text) const {
  auto it = m_styles.find(text);
  // The pointer holds until this entry is erased or the map is cleared; adding other texts does
  // not move it.
  return it == m_styles.end() ? nullptr : &it->second;
}

}  // namespace kestrova
