/*
 * Keeps the entries in two parallel places, records in m_records and items in the Qt list, with
 * row n belonging to record n. AddItem and DeleteItem change both together; count, text and bitmap
 * id are read back from the records. The delegate paints a row from the item's own data and asks
 * the list for colours, edge setting and picture. Which entry is selected comes from Qt's
 * selection, not from the current row.
 */
#include "widgets/controls/list_box_ex.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <memory>
#include <stdexcept>

#include "core/platform/text_codec.h"
#include "widgets/controls/qt_colour.h"

namespace kestrova {
namespace {

// Holds the bitmap id on the item itself, so the delegate can paint without looking up the record.
constexpr int kRecordRole = Qt::UserRole + 1;

// Draws the items as the log-in list shows them: bitmap area (left, top + 5,
// left + 30, top + 25); text from left + 30, 2 pixels in when unselected and 10
// when selected, in transparent mode.
class ListBoxExDelegate : public QStyledItemDelegate {
 public:
  explicit ListBoxExDelegate(CListBoxEx* box) : QStyledItemDelegate(box), m_box(box) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), CListBoxEx::kItemHeight);
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QString text = index.data(Qt::DisplayRole).toString();
    const int bitmapId = index.data(kRecordRole).toInt();
    p->save();
    if (!selected) {
      p->fillRect(r, ToQColor(m_box->NormalBackground()));
      Edge(p, r);
      Content(p, r, bitmapId, text, QColor(Qt::black), 2);
    } else {
      p->setPen(Qt::black);
      p->setBrush(Qt::NoBrush);
      p->drawRect(r.adjusted(0, 0, -1, -1));
      // Starts one row down, so only the top line of the black outline stays visible.
      p->fillRect(r.adjusted(0, 1, 0, 0), ToQColor(m_box->SelectedBackground()));
      Edge(p, r);
      Content(p, r, bitmapId, text, ToQColor(m_box->SelectedText()), 10);
    }
    p->restore();
  }

 private:
  // Takes the row's bottom two pixel lines, dark above light. It has to follow the fill, which
  // would cover it.
  void Edge(QPainter* p, const QRect& r) const {
    if (!m_box->SunkenEdge()) return;
    const QPalette pal = m_box->palette();
    p->setPen(pal.color(QPalette::Dark));
    p->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
    p->setPen(pal.color(QPalette::Light));
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  }

  void Content(QPainter* p, const QRect& r, int bitmapId, const QString& text, const QColor& colour,
               int shift) const {
    // A missing picture leaves its area blank; the text does not move up to the left. A larger
    // picture is cropped to 30 by 20, not scaled.
    const QPixmap pix = m_box->BitmapFor(bitmapId);
    if (!pix.isNull())
      p->drawPixmap(QPoint(r.left(), r.top() + 5), pix, QRect(0, 0, CListBoxEx::kBitmapWidth, 20));
    // The text starts at left + 32 when unselected and at left + 40 when selected.
    const QRect textRect(QPoint(r.left() + CListBoxEx::kBitmapWidth + shift, r.top() + 5),
                         r.bottomRight());
    p->setPen(colour);
    p->setFont(m_box->font());
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }

  // Not owned: the list is the delegate's parent and deletes it.
  CListBoxEx* m_box;
};

}  // namespace

CListBoxEx::CListBoxEx(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new ListBoxExDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Holds because sizeHint gives the same height for every row.
  setUniformItemSizes(true);
  // Sorting would reorder the rows but not m_records, and indices would then name the wrong
  // record.
  setSortingEnabled(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
  connect(this, &QListWidget::currentRowChanged, this, &CListBoxEx::OnCurrentRowChanged);
}

CListBoxEx::~CListBoxEx() = default;

int CListBoxEx::AddItem(const std::string& text, int bitmapId) {
  auto record = std::make_unique<ItemRecord>();
  // One byte of the field is reserved for the terminator, which leaves 259. The item shows this
  // cut text, not the one passed in.
  record->text = CutToGbkBytes(text, kTextField - 1);
  record->bitmapId = bitmapId;
  auto* item = new QListWidgetItem(QString::fromStdString(record->text));
  item->setData(kRecordRole, bitmapId);
  m_records.push_back(std::move(record));
  addItem(item);
  return count() - 1;
}

const CListBoxEx::ItemRecord& CListBoxEx::RecordAt(int index) const {
  if (index < 0 || index >= GetItemCount()) throw std::invalid_argument("no such list item");
  return *m_records[static_cast<std::size_t>(index)];
}

void CListBoxEx::DeleteItem(int index) {
  // Called only for its check, so a bad index throws before anything is changed.
  RecordAt(index);
  // Must be read before the removal, which shifts the rows and can move the selection.
  const bool wasSelected = GetSelectedItem() == index;
  m_records.erase(m_records.begin() + index);
  const std::unique_ptr<QListWidgetItem> taken(takeItem(index));  // ours once taken
  if (wasSelected) {
    // Windows leaves no selection here; Qt would move it to a neighbour, which
    // a later log-in or deletion would then act on.
    clearSelection();
    setCurrentRow(-1);
  }
}

// Unlike the other index methods, a bad index does not throw here; it clears the selection.
void CListBoxEx::SelectItem(int index) {
  if (index < 0 || index >= GetItemCount()) {
    clearSelection();
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

// The current row can exist without being highlighted, so it is not used. Single selection means
// the list has at most one entry.
int CListBoxEx::GetSelectedItem() const {
  const QList<QListWidgetItem*> items = selectedItems();
  if (items.isEmpty()) return -1;
  return row(items.front());
}

std::string CListBoxEx::GetItemText(int index) const {
  // Cut a second time, to 51 bytes, so a longer stored text comes back shortened.
  return CutToGbkBytes(RecordAt(index).text, kReadField - 1);
}

int CListBoxEx::GetItemBitmap(int index) const { return RecordAt(index).bitmapId; }

QPixmap CListBoxEx::BitmapFor(int bitmapId) const {
  // The delegate calls this each time it paints a row, so the loader runs that often too.
  return m_loader ? m_loader(bitmapId) : QPixmap();
}

void CListBoxEx::SetSunkenEdge(bool on) {
  m_sunkenEdge = on;
  viewport()->update();
}

void CListBoxEx::OnCurrentRowChanged(int row) {
  if (row == m_painted) return;
  // Qt's item() gives null for a row of -1 or one that no longer exists, so a stale m_painted is
  // simply skipped.
  if (QListWidgetItem* old = item(m_painted)) viewport()->update(visualItemRect(old));
  if (QListWidgetItem* now = item(row)) viewport()->update(visualItemRect(now));
  m_painted = row;
}

}  // namespace kestrova
