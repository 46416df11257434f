// The pictures of the log-in dialogs, drawn for this program and compiled in.
#pragma once

#include <QPixmap>

namespace kestrova {

// The large icon of both dialogs (64 x 64).
QPixmap AccountsIcon();
inline constexpr int kUserPictureSize = 20;
// The figure inside it: rows 1 to 16, the bottom rows left clear.
inline constexpr int kUserFigureSize = 16;
// The user picture of the list (bitmap 1002).
QPixmap UserItemPicture();

}  // namespace kestrova
