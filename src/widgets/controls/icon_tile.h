#pragma once

#include <QImage>

class QPainter;

namespace kestrova {

// The big icons of the dialogs share one look: a blue rounded tile with a
// white sign drawn on it by each dialog's own code.
class CIconTile {
 public:
  static constexpr int kSide = 32;

  // A transparent image of kSide x kSide holding the tile.
  static QImage Draw();
  // Sets the painter for the sign: a white round pen, no brush.
  static void SetSignPen(QPainter& painter);
};

}  // namespace kestrova
