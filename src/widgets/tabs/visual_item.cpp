/*
 * Holds one tab item's window and message target, and stops handing out the target once the window
 * has been deleted.
 */
#include "widgets/tabs/visual_item.h"

#include "widgets/tabs/visual_framework.h"

namespace kestrova {

TVisualItem::TVisualItem(int id, std::string title) : m_nId(id), m_strTitle(std::move(title)) {}

TVisualItem::TVisualItem(int id, std::string title, WindowFactory factory, int style)
    : m_nId(id), m_nStyle(style), m_strTitle(std::move(title)), m_factory(std::move(factory)) {}

std::unique_ptr<TVisualItem> TVisualItem::MakeTabWindow(int id, int style) {
  auto item = std::make_unique<TVisualItem>(id, std::string());
  item->m_nType = kTabWindow;
  item->m_nStyle = style;
  return item;
}

IMessageTarget* TVisualItem::GetWnd() const {
  // A window that was destroyed leaves a dangling target behind it.
  if (m_bHadWidget && m_pWidget.isNull()) return nullptr;
  return m_pTarget;
}

// m_bHadWidget tells two cases apart: a target set with a null widget stays reachable through
// GetWnd, while one whose widget is deleted later reads as null.
void TVisualItem::SetWnd(QWidget* widget, IMessageTarget* target) {
  m_pWidget = widget;
  m_bHadWidget = widget != nullptr;
  m_pTarget = target;
}

bool TVisualItem::Enable(bool enable) {
  // EnableView takes over completely here; m_bEnabled is not touched on this path.
  if (m_pFramework != nullptr) return m_pFramework->EnableView(this, enable);
  m_bEnabled = enable;
  if (QWidget* w = GetWidget()) w->setEnabled(enable);
  return true;
}

}  // namespace kestrova
