/*
 * Records a page's enabled state and passes it to its widget.
 */
#include "app/shared/visual_item.h"

#include <QWidget>

namespace kestrova {

bool TVisualItem::Enable(bool enable) {
  m_bEnabled = enable;
  if (m_pWidget != nullptr) m_pWidget->setEnabled(enable);
  return true;
}

}  // namespace kestrova
