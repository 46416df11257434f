/*
 * Keeps a tree of items describing tab windows and their pages, and creates the widgets from it.
 * Items are registered first with Add and AddTab; Create then makes the tab windows, fills them
 * through AddView and activates a first page. Later calls find an item's tab window through its
 * parent window and its tab through its widget. One list owns the items, while the id map, the
 * top-level list and the child lists only point to them.
 */
#include "widgets/tabs/visual_framework.h"

#include <QMainWindow>
#include <QWidget>

#include "widgets/tabs/tab_wnd.h"

namespace kestrova {

TVisualFramework::~TVisualFramework() {
  if (!m_items.empty()) Destroy();
}

TVisualItem* TVisualFramework::Add(std::unique_ptr<TVisualItem> item) {
  // Ids are unique across all levels; a refused item is destroyed on return, as this method owns
  // it.
  if (!item || m_items.count(item->GetId()) != 0) return nullptr;
  TVisualItem* kept = item.get();
  kept->m_pFramework = this;
  m_items[kept->GetId()] = kept;
  m_topLevel.push_back(kept);
  m_owned.push_back(std::move(item));
  return kept;
}

TVisualItem* TVisualFramework::AddTab(TVisualItem* parent, std::unique_ptr<TVisualItem> item) {
  if (parent == nullptr || !item || m_items.count(item->GetId()) != 0) return nullptr;
  TVisualItem* kept = item.get();
  kept->m_pFramework = this;
  kept->m_pParentItem = parent;
  parent->m_children.push_back(kept);
  m_items[kept->GetId()] = kept;
  m_owned.push_back(std::move(item));
  return kept;
}

bool TVisualFramework::Create(QWidget* frame) {
  m_pFrame = frame;
  for (TVisualItem* item : m_topLevel) {
    if (item->GetType() != TVisualItem::kTabWindow) continue;
    auto* tabs = new TTabWnd(frame);
    // Only top-level tab windows are created, each with its direct children as pages.
    tabs->setObjectName(QStringLiteral("TTabWnd_%1").arg(TTabWnd::kWindowId));
    if (auto* main = qobject_cast<QMainWindow*>(frame))
      main->setCentralWidget(tabs);
    else if (frame != nullptr)
      tabs->setGeometry(frame->rect());
    tabs->SetTabsOnTop((item->GetStyle() & TVisualItem::kTabsOnTop) != 0);
    tabs->show();
    item->SetWnd(tabs, nullptr);
    item->m_pParentWnd = frame;
    for (TVisualItem* child : item->m_children) {
      PageWindow made;
      // The first page that cannot be made ends the creation, and the tabs made so far stay in
      // place.
      if (tabs->AddView(child->GetTitle(), child->GetFactory(), &made) == nullptr) return false;
      child->SetWnd(made.widget, made.target);
      child->m_pParentWnd = tabs;
    }
  }
  // Makes one attempt, with the first item that has a page; its result does not affect the return
  // value.
  for (auto& [id, item] : m_items) {
    if (item->GetType() == TVisualItem::kTabWindow || item->GetWidget() == nullptr) continue;
    ActivateItem(item);
    break;
  }
  return true;
}

void TVisualFramework::Destroy() {
  // Deleting a tab window also deletes its child pages. It has to come before the lists are
  // cleared, because the widgets are reached through the items.
  for (TVisualItem* item : m_topLevel)
    if (item->GetType() == TVisualItem::kTabWindow) delete item->GetWidget();
  m_items.clear();
  m_topLevel.clear();
  m_owned.clear();
}

TTabWnd* TVisualFramework::ParentTabWnd(const TVisualItem* item) {
  return item != nullptr ? qobject_cast<TTabWnd*>(item->GetParentWnd()) : nullptr;
}

bool TVisualFramework::SetActiveTab(TVisualItem* item) {
  TTabWnd* tabs = ParentTabWnd(item);
  if (tabs == nullptr) return false;
  return tabs->SetActiveTab(tabs->GetTabIndex(item->GetWidget()), false);
}

// The state is kept in the item, the page and the tab. Without the tab's flag, the next activation
// would put the page back to the old state.
bool TVisualFramework::EnableView(TVisualItem* item, bool enable) {
  if (item == nullptr || item->GetType() != TVisualItem::kTabView || item->GetWidget() == nullptr)
    return false;
  item->m_bEnabled = enable;
  item->GetWidget()->setEnabled(enable);
  if (TTabWnd* tabs = ParentTabWnd(item)) {
    const int index = tabs->GetTabIndex(item->GetWidget());
    if (index >= 0) tabs->EnableTab(index, enable);
  }
  return true;
}

bool TVisualFramework::ActivateItem(TVisualItem* item) {
  if (item == nullptr || item->GetType() == TVisualItem::kTabWindow || !item->m_bEnabled)
    return false;
  // Collected from the item up to its root and walked backwards, so outer tabs are switched before
  // inner ones.
  std::vector<TVisualItem*> chain;
  for (TVisualItem* level = item; level != nullptr; level = level->GetParentItem())
    chain.push_back(level);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TTabWnd* tabs = ParentTabWnd(*it);
    // A level whose parent window is not a tab window, such as a top-level item in the frame, has
    // no tab to switch.
    if (tabs == nullptr) continue;
    if (!tabs->SetActiveTab(tabs->GetTabIndex((*it)->GetWidget()), true)) return false;
  }
  // SetActiveTab returns early for a tab that is already active, so the focus is set here as well.
  if (QWidget* w = item->GetWidget()) w->setFocus();
  return true;
}

TVisualItem* TVisualFramework::FindItem(int id) const {
  auto it = m_items.find(id);
  return it != m_items.end() ? it->second : nullptr;
}

}  // namespace kestrova
