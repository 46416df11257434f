// The settings pages of the workbench, one per tree node: (item, page) pairs in
// the order they were added. The registry owns the pages.
#pragma once

#include <memory>
#include <vector>

class QTreeWidgetItem;
class QWidget;

namespace kestrova {

class CPageRegistry {
 public:
  CPageRegistry() = default;
  ~CPageRegistry() { DestroyAll(); }
  CPageRegistry(const CPageRegistry&) = delete;
  CPageRegistry& operator=(const CPageRegistry&) = delete;

  void Add(const QTreeWidgetItem* item, std::unique_ptr<QWidget> page);
  // The page of the first pair with the item, or null.
  QWidget* Find(const QTreeWidgetItem* item) const;
  // Destroys the page of every pair with the item.
  void Remove(const QTreeWidgetItem* item);
  void DestroyAll();
  int GetCount() const { return static_cast<int>(m_pages.size()); }

 private:
  struct Entry {
    const QTreeWidgetItem* item;
    std::unique_ptr<QWidget> page;
  };
  std::vector<Entry> m_pages;
};

}  // namespace kestrova
