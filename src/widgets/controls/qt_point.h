// Qt's floating event positions to the whole-pixel POINT the drawn controls use.
#pragma once

#include <QPointF>

#include "core/platform/win_types.h"

namespace kestrova {

inline POINT ToPoint(const QPointF& p) { return POINT{qRound(p.x()), qRound(p.y())}; }

}  // namespace kestrova
