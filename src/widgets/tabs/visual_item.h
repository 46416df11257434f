// One window of the tab layout: the tab window itself or one of its pages. The
// other pages reach a page through its item; GetWnd() is null until the page's
// window exists and again after it is gone, and senders check it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/window_messages.h"

namespace kestrova {

class TVisualFramework;

// A page's window and the message target it answers through (usually the same
// object).
struct PageWindow {
  QWidget* widget = nullptr;
  IMessageTarget* target = nullptr;
};

// Makes an item's window as a child of parent (the "window class" of the item).
using WindowFactory = std::function<PageWindow(QWidget* parent)>;

class TVisualItem {
 public:
  enum Type { kTabWindow = 4, kTabView = 5 };
  enum Style { kTabsOnTop = 1 };

  // A page that gets its window through SetWnd.
  TVisualItem(int id, std::string title);
  // A page made by factory when the framework creates its windows.
  TVisualItem(int id, std::string title, WindowFactory factory, int style = 0);
  // The tab window (its window is a TTabWnd the framework makes).
  static std::unique_ptr<TVisualItem> MakeTabWindow(int id, int style);
  virtual ~TVisualItem() = default;
  TVisualItem(const TVisualItem&) = delete;
  TVisualItem& operator=(const TVisualItem&) = delete;

  int GetId() const { return m_nId; }
  int GetType() const { return m_nType; }
  int GetStyle() const { return m_nStyle; }
  const std::string& GetTitle() const { return m_strTitle; }
  const WindowFactory& GetFactory() const { return m_factory; }

  // The page's message target, null while it has no live window.
  IMessageTarget* GetWnd() const;
  QWidget* GetWidget() const { return m_pWidget.data(); }
  void SetWnd(QWidget* widget, IMessageTarget* target);

  // Through the framework when the item belongs to one (the tab keeps the flag
  // too); otherwise the window alone.
  virtual bool Enable(bool enable);
  // Always true; the flag goes to enabled.
  bool IsEnabled(bool& enabled) const {
    enabled = m_bEnabled;
    return true;
  }

  TVisualFramework* GetFramework() const { return m_pFramework; }
  TVisualItem* GetParentItem() const { return m_pParentItem; }
  QWidget* GetParentWnd() const { return m_pParentWnd.data(); }
  const std::vector<TVisualItem*>& GetChildren() const { return m_children; }

 protected:
  bool m_bEnabled = true;

 private:
  friend class TVisualFramework;

  int m_nId;
  int m_nType = kTabView;
  int m_nStyle = 0;
  std::string m_strTitle;
  WindowFactory m_factory;
  QPointer<QWidget> m_pWidget;
  bool m_bHadWidget = false;
  IMessageTarget* m_pTarget = nullptr;
  QPointer<QWidget> m_pParentWnd;
  TVisualItem* m_pParentItem = nullptr;
  TVisualFramework* m_pFramework = nullptr;
  std::vector<TVisualItem*> m_children;
};

// Sends a message to the page of item when it has a window; 0 otherwise.
inline LRESULT SendToPage(TVisualItem* item, unsigned id, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (item == nullptr) return 0;
  IMessageTarget* target = item->GetWnd();
  return target != nullptr ? target->OnMessage(id, wParam, lParam) : 0;
}

}  // namespace kestrova
