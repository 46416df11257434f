// The drawing objects every page shares: the title font, three brushes and the
// button pictures by resource number, held by the application's context. Made
// once before the log-in, dropped at exit; the pages only use them.
#pragma once

#include <QSize>
#include <vector>

namespace kestrova {

class CAppContext;

struct ButtonPictureSpec {
  int resource;
  QSize size;
};

// The 47 pictures the pages ask for, with their fixed sizes.
const std::vector<ButtonPictureSpec>& ButtonPictureSpecs();

void CreateSharedGdiObjects(CAppContext& context);
void DeleteSharedGdiObjects(CAppContext& context);

}  // namespace kestrova
