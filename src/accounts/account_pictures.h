// The pictures of the log-in dialogs, drawn for this program and compiled in.
#pragma once

#include <QPixmap>

namespace kestrova {

// The large icon of both dialogs (64 x 64).
QPixmap AccountsIcon();
// The user picture of the list (bitmap 1002).
QPixmap UserItemPicture();

}  // namespace kestrova
