// A palette picture of 1, 4 or 8 bits per pixel, rows bottom first and padded
// to 32 bits, as the shaded buttons generate their backgrounds. Widget-free
// apart from the conversion to a QImage for drawing.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

#include "core/platform/win_types.h"

namespace kestrova {

class CPaletteDib {
 public:
  CPaletteDib() = default;

  // Any earlier content is freed. False for a size below 1 or another depth.
  bool Create(int width, int height, int bitsPerPixel);
  void Clear();
  bool IsEmpty() const { return m_width == 0; }

  // Out-of-range indices are ignored.
  void SetPaletteEntry(int index, int red, int green, int blue);
  COLORREF GetPaletteEntry(int index) const;
  int GetPaletteSize() const { return static_cast<int>(m_palette.size()); }

  // Every entry moves towards colour by percent (at most 100):
  // channel = (colour channel * p + channel * (100 - p)) / 100.
  void BlendPalette(COLORREF colour, int percent);

  std::uint8_t* GetBits() { return m_bits.data(); }
  const std::uint8_t* GetBits() const { return m_bits.data(); }
  int GetLineWidth() const { return m_lineWidth; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetBitsPerPixel() const { return m_bpp; }

  // The palette index of pixel (x, y), y counted from the top; 8 bits only.
  std::uint8_t GetPixelIndex(int x, int y) const;
  void SetPixelIndex(int x, int y, std::uint8_t index);

  // The picture as drawn: top row first.
  QImage ToImage() const;

 private:
  int m_width = 0;
  int m_height = 0;
  int m_bpp = 0;
  int m_lineWidth = 0;
  std::vector<COLORREF> m_palette;
  std::vector<std::uint8_t> m_bits;  // bottom row first
};

}  // namespace kestrova
