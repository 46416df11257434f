// COLORREF (0x00BBGGRR) to Qt colours and back, for the drawn controls.
#pragma once

#include <QColor>

#include "core/platform/win_types.h"

namespace kestrova {

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace kestrova
