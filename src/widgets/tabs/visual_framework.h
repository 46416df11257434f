// The layout of the main frame's client area: items by id, the tab windows
// among them, and the pages added to those as tabs. Owns its items; Destroy
// deletes the windows of the tab-window items and then every item.
#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "widgets/tabs/visual_item.h"

class QWidget;

namespace kestrova {

class TTabWnd;

class TVisualFramework {
 public:
  TVisualFramework() = default;
  virtual ~TVisualFramework();
  TVisualFramework(const TVisualFramework&) = delete;
  TVisualFramework& operator=(const TVisualFramework&) = delete;

  // The item as kept, or null (and the item dropped) when its id is taken.
  TVisualItem* Add(std::unique_ptr<TVisualItem> item);
  TVisualItem* AddTab(TVisualItem* parent, std::unique_ptr<TVisualItem> item);

  // Makes every window in frame, then activates the first page by id. False
  // when a window could not be made.
  virtual bool Create(QWidget* frame);
  virtual void Destroy();

  bool SetActiveTab(TVisualItem* item);
  bool EnableView(TVisualItem* item, bool enable);
  bool ActivateItem(TVisualItem* item);

  TVisualItem* FindItem(int id) const;
  QWidget* GetFrame() const { return m_pFrame.data(); }

 private:
  static TTabWnd* ParentTabWnd(const TVisualItem* item);

  QPointer<QWidget> m_pFrame;
  std::map<int, TVisualItem*> m_items;
  std::vector<std::unique_ptr<TVisualItem>> m_owned;
  std::vector<TVisualItem*> m_topLevel;
};

}  // namespace kestrova
