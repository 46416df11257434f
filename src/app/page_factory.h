// The four page windows of the main frame, by tab index (0 design, 1
// workbench, 2 acquisition, 3 results).
#pragma once

#include "widgets/tabs/visual_item.h"

class QWidget;

namespace kestrova {

class CAppContext;

inline constexpr int kPageCount = 4;

// The tab titles, by index.
const char* PageTitle(int index);

// No window (a null widget) for an index outside them.
PageWindow CreatePage(int index, QWidget* parent, CAppContext& context);

}  // namespace kestrova
