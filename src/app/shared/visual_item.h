// One window of the tab layout: a page reached by the other pages through its
// item. GetWnd() is null until the page exists, and senders check it.
#pragma once

#include <string>

#include "platform/window_messages.h"

class QWidget;

namespace kestrova {

class TVisualItem {
 public:
  TVisualItem(int id, std::string title) : m_nId(id), m_strTitle(std::move(title)) {}
  virtual ~TVisualItem() = default;
  TVisualItem(const TVisualItem&) = delete;
  TVisualItem& operator=(const TVisualItem&) = delete;

  int GetId() const { return m_nId; }
  const std::string& GetTitle() const { return m_strTitle; }

  // The page's message target, null while it has no live window.
  IMessageTarget* GetWnd() const { return m_pTarget; }
  QWidget* GetWidget() const { return m_pWidget; }
  void SetWnd(QWidget* widget, IMessageTarget* target) {
    m_pWidget = widget;
    m_pTarget = target;
  }

  // Enables or disables the page (and its tab); the framework may refine it.
  virtual bool Enable(bool enable);
  // Always true; the flag goes to enabled.
  bool IsEnabled(bool& enabled) const {
    enabled = m_bEnabled;
    return true;
  }

 protected:
  bool m_bEnabled = true;

 private:
  int m_nId;
  std::string m_strTitle;
  QWidget* m_pWidget = nullptr;
  IMessageTarget* m_pTarget = nullptr;
};

// Sends a message to the page of item when it has a window; 0 otherwise.
inline LRESULT SendToPage(TVisualItem* item, unsigned id, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (item == nullptr) return 0;
  IMessageTarget* target = item->GetWnd();
  return target != nullptr ? target->OnMessage(id, wParam, lParam) : 0;
}

}  // namespace kestrova
