/*
 * Fills a 256-entry palette from the system colours, tints it, and writes pixel indices that fall
 * from left to right with random grain added. The hover picture is a copy with a lighter palette,
 * so both have identical grain.
 */
#include "widgets/controls/shade_picture.h"

#include <algorithm>

namespace kestrova {

COLORREF ShadePaletteEntry(int i, const ShadeSystemColours& sys) {
  const COLORREF s = sys.shadow, f = sys.face, l = sys.highlight;
  if (i <= 127) {
    // With shadow 160 and face 240, entry 0 gives 160, entry 64 gives 200 and entry 127 gives 239.
    auto ch = [i](int a, int b) { return (a * (128 - i) + b * i) / 128; };
    return RGB(ch(GetRValue(s), GetRValue(f)), ch(GetGValue(s), GetGValue(f)),
               ch(GetBValue(s), GetBValue(f)));
  }
  auto ch = [i](int a, int b) { return (a * (i - 127) + b * (255 - i)) / 128; };
  return RGB(ch(GetRValue(l), GetRValue(f)), ch(GetGValue(l), GetGValue(f)),
             ch(GetBValue(l), GetBValue(f)));
}

void MakeVerticalShade(int width, int height, int granularity, int highlightPercent,
                       int colouringPercent, COLORREF colour, const ShadeSystemColours& sys,
                       CGrainSource& grain, CPaletteDib& normal, CPaletteDib& hover) {
  const int w = width > 0 ? width : 1;
  const int h = height > 0 ? height : 1;
  normal.Create(w, h, 8);
  for (int i = 0; i < 256; ++i) {
    const COLORREF e = ShadePaletteEntry(i, sys);
    normal.SetPaletteEntry(i, GetRValue(e), GetGValue(e), GetBValue(e));
  }
  normal.BlendPalette(colour, std::min(colouringPercent, 100));

  // A granularity past 127 would make the base negative; keep it in range.
  const int g = std::clamp(granularity, 0, 127);
  // Leaves room for the grain: granularity 8 gives e = 239 and d = 2047, so the grain adds 0 to 16
  // and the left edge reaches 255 at most.
  const int e = 255 - 2 * g;
  const int d = g == 0 ? 32767 : 32767 / (2 * g);
  for (int x = 0; x < w; ++x) {
    const int base = e * (w - x) / w;
    for (int y = 0; y < h; ++y) {
      // With no grain rand()/32767 can still add 1 to 255: keep it a byte.
      const int v = std::min(base + grain.Next() / d, 255);
      normal.SetPixelIndex(x, y, static_cast<std::uint8_t>(v));
    }
  }
  hover = normal;
  hover.BlendPalette(sys.highlight, std::min(highlightPercent, 100));
}

}  // namespace kestrova
