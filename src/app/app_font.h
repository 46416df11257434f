// The application font. With only Noto installed Qt would fall back to Japanese
// glyph shapes, so start-up picks a family that declares Simplified Chinese.
#pragma once

#include <QFont>
#include <QString>

namespace kestrova {

// A font family covering Simplified Chinese, preferring WenQuanYi; empty when the
// machine has none.
QString PickCjkFontFamily();

// Sets the application font to that family (keeping the default size); returns it.
QFont ApplyApplicationFont();

}  // namespace kestrova
