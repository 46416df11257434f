#include "pages/workbench/page_registry.h"

#include <QWidget>
#include <algorithm>

namespace kestrova {

void CPageRegistry::Add(const QTreeWidgetItem* item, std::unique_ptr<QWidget> page) {
  m_pages.push_back({item, std::move(page)});
}

QWidget* CPageRegistry::Find(const QTreeWidgetItem* item) const {
  for (const Entry& e : m_pages)
    if (e.item == item) return e.page.get();
  return nullptr;
}

void CPageRegistry::Remove(const QTreeWidgetItem* item) {
  std::erase_if(m_pages, [item](const Entry& e) { return e.item == item; });
}

void CPageRegistry::DestroyAll() {
  // Pages may look at the registry while they go; empty it first.
  std::vector<Entry> pages = std::move(m_pages);
  m_pages.clear();
  pages.clear();
}

}  // namespace kestrova
