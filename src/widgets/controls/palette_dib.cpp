/*
 * Create sizes the palette and the zeroed pixel buffer together, and the other methods rely on the
 * sizes it stores. Pixel access and ToImage turn a y counted from the top into a row stored bottom
 * first. Blending changes only the palette, so a picture can be recoloured without touching its
 * pixels.
 */
#include "widgets/controls/palette_dib.h"

#include <algorithm>

namespace kestrova {

bool CPaletteDib::Create(int width, int height, int bitsPerPixel) {
  Clear();
  if (width < 1 || height < 1) return false;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) return false;
  m_width = width;
  m_height = height;
  m_bpp = bitsPerPixel;
  // Rounds the row's bits up to whole 32-bit words: 5 pixels at 8 bits give (40 + 31) / 32 = 2
  // words, so 8 bytes.
  m_lineWidth = ((width * bitsPerPixel + 31) / 32) * 4;
  m_palette.assign(std::size_t{1} << bitsPerPixel, 0);
  m_bits.assign(static_cast<std::size_t>(m_lineWidth) * static_cast<std::size_t>(height), 0);
  return true;
}

void CPaletteDib::Clear() {
  m_width = m_height = m_bpp = m_lineWidth = 0;
  m_palette.clear();
  m_bits.clear();
}

void CPaletteDib::SetPaletteEntry(int index, int red, int green, int blue) {
  if (index < 0 || index >= GetPaletteSize()) return;
  m_palette[static_cast<std::size_t>(index)] = RGB(red, green, blue);
}

COLORREF CPaletteDib::GetPaletteEntry(int index) const {
  if (index < 0 || index >= GetPaletteSize()) return 0;
  return m_palette[static_cast<std::size_t>(index)];
}

void CPaletteDib::BlendPalette(COLORREF colour, int percent) {
  const int p = std::clamp(percent, 0, 100);
  auto mix = [p](int c, int ch) { return (c * p + ch * (100 - p)) / 100; };
  for (COLORREF& e : m_palette) {
    e = RGB(mix(GetRValue(colour), GetRValue(e)), mix(GetGValue(colour), GetGValue(e)),
            mix(GetBValue(colour), GetBValue(e)));
  }
}

std::uint8_t CPaletteDib::GetPixelIndex(int x, int y) const {
  if (m_bpp != 8 || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // Row 0 from the top is the last one stored: with height 10, y = 0 reads stored row 9.
  return m_bits[static_cast<std::size_t>(m_height - 1 - y) * static_cast<std::size_t>(m_lineWidth) +
                static_cast<std::size_t>(x)];
}

void CPaletteDib::SetPixelIndex(int x, int y, std::uint8_t index) {
  if (m_bpp != 8 || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  m_bits[static_cast<std::size_t>(m_height - 1 - y) * static_cast<std::size_t>(m_lineWidth) +
         static_cast<std::size_t>(x)] = index;
}

QImage CPaletteDib::ToImage() const {
  if (IsEmpty()) return {};
  QImage image(m_width, m_height, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (COLORREF e : m_palette) table.push_back(qRgb(GetRValue(e), GetGValue(e), GetBValue(e)));
  image.setColorTable(table);
  const int perByte = 8 / m_bpp;
  // Selects one pixel's bits: 1, 15 or 255 for the three depths.
  const int mask = (1 << m_bpp) - 1;
  for (int y = 0; y < m_height; ++y) {
    const std::uint8_t* row = m_bits.data() + static_cast<std::size_t>(m_height - 1 - y) *
                                                  static_cast<std::size_t>(m_lineWidth);
    uchar* out = image.scanLine(y);
    for (int x = 0; x < m_width; ++x) {
      const int byte = row[x / perByte];
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      const int shift = 8 - m_bpp * (x % perByte + 1);
      out[x] = static_cast<uchar>((byte >> shift) & mask);
    }
  }
  return image;
}

}  // namespace kestrova
