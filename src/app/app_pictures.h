// The pictures of the shell, drawn by the program itself: the program icon
// (icon resources 128 and 275) and the tool-bar buttons (16 x 15).
#pragma once

#include <QPixmap>

namespace kestrova {

QPixmap ProgramIcon(int size = 32);

enum class ToolPicture { New, Open, Save, Cut, Copy, Paste, Print, About };
QPixmap ToolBarPicture(ToolPicture which);

}  // namespace kestrova
