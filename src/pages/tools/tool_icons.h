// The tools' button and window pictures, drawn here: a label on a rounded tile.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace kestrova {

QImage MakeToolIcon(const QString& label, int size, QColor tile = QColor(0x2d, 0x6a, 0xe7),
                    int width = 0);

}  // namespace kestrova
