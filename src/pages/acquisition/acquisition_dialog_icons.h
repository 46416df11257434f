// The big icons of the acquisition page's dialogs, drawn here: a white sign on
// a blue tile, one per dialog.
#pragma once

#include <QIcon>
#include <QImage>

namespace kestrova {

class CAcquisitionDialogIcons {
 public:
  static constexpr int kAddTrack = 186;
  static constexpr int kEditAnimalField = 209;
  static constexpr int kBatchProcess = 280;
  static constexpr int kBatchProgress = 281;

  // 32 x 32 by dialog number; a plain tile for another.
  static QImage Picture(int dialogId);
  static QIcon Icon(int dialogId);
};

}  // namespace kestrova
