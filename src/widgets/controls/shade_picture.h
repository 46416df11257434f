// The shaded background pictures of CShadeButton, computed without any widget:
// a vertical shade (light at the left edge, dark at the right) with a random
// grain, in a palette built from the system's 3-D colours.
#pragma once

#include <cstdint>

#include "core/platform/win_types.h"
#include "widgets/controls/palette_dib.h"

namespace kestrova {

struct ShadeSystemColours {
  COLORREF shadow = RGB(160, 160, 160);
  COLORREF face = RGB(240, 240, 240);
  COLORREF highlight = RGB(255, 255, 255);
};

// The grain source: the C library's rand() sequence (0..32767) from seed 1, so
// pictures are the same from run to run.
class CGrainSource {
 public:
  int Next() {
    m_seed = m_seed * 214013u + 2531011u;
    return static_cast<int>((m_seed >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t m_seed = 1;
};

// Palette entry i for the shade: 0..127 from shadow to face, 128..255 from face
// to highlight.
COLORREF ShadePaletteEntry(int i, const ShadeSystemColours& sys);

// Fills normal (width x height, 8 bits, sizes below 1 taken as 1) and hover,
// the copy whose palette moves towards the highlight by highlightPercent.
void MakeVerticalShade(int width, int height, int granularity, int highlightPercent,
                       int colouringPercent, COLORREF colour, const ShadeSystemColours& sys,
                       CGrainSource& grain, CPaletteDib& normal, CPaletteDib& hover);

}  // namespace kestrova
