/*
 * Holds an indexed bitmap of 1, 4 or 8 bits per pixel in the layout of a Windows DIB, with rows
 * stored bottom-up and padded to 4 bytes. Create has to succeed first; it gives a black palette
 * and zeroed pixels. Palette entries can then be set at any depth, single pixels only at 8 bits.
 * ToImage flips the rows and unpacks the pixels into a QImage.
 */
#include "controls/palette_dib.h"

#include <algorithm>

namespace kestrova {

bool CPaletteDib::Create(int width, int height, int bitsPerPixel) {
  // Clearing first means that a refused size or depth leaves the bitmap empty, not unchanged.
  Clear();
  if (width < 1 || height < 1) return false;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) return false;
  width_ = width;
  height_ = height;
  bpp_ = bitsPerPixel;
  // Rounds up to whole 32-bit words: 10 pixels at 4 bits take 40 bits, so 2 words or 8 bytes.
  lineWidth_ = ((width * bitsPerPixel + 31) / 32) * 4;
  palette_.assign(std::size_t{1} << bitsPerPixel, 0);
  bits_.assign(static_cast<std::size_t>(lineWidth_) * static_cast<std::size_t>(height), 0);
  return true;
}

void CPaletteDib::Clear() {
  width_ = height_ = bpp_ = lineWidth_ = 0;
  palette_.clear();
  bits_.clear();
}

void CPaletteDib::SetPaletteEntry(int index, int red, int green, int blue) {
  if (index < 0 || index >= GetPaletteSize()) return;
  palette_[static_cast<std::size_t>(index)] = RGB(red, green, blue);
}

COLORREF CPaletteDib::GetPaletteEntry(int index) const {
  if (index < 0 || index >= GetPaletteSize()) return 0;
  return palette_[static_cast<std::size_t>(index)];
}

void CPaletteDib::BlendPalette(COLORREF colour, int percent) {
  const int p = std::clamp(percent, 0, 100);
  // Weighted mean, rounded down: 200 mixed into 100 at 25 percent gives 125.
  auto mix = [p](int c, int ch) { return (c * p + ch * (100 - p)) / 100; };
  for (COLORREF& e : palette_) {
    e = RGB(mix(GetRValue(colour), GetRValue(e)), mix(GetGValue(colour), GetGValue(e)),
            mix(GetBValue(colour), GetBValue(e)));
  }
}

std::uint8_t CPaletteDib::GetPixelIndex(int x, int y) const {
  if (bpp_ != 8 || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return bits_[static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(lineWidth_) +
               static_cast<std::size_t>(x)];
}

void CPaletteDib::SetPixelIndex(int x, int y, std::uint8_t index) {
  if (bpp_ != 8 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  bits_[static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(lineWidth_) +
        static_cast<std::size_t>(x)] = index;
}

QImage CPaletteDib::ToImage() const {
  if (IsEmpty()) return {};
  QImage image(width_, height_, QImage::Format_Indexed8);
  QList<QRgb> table;
  // COLORREF has red in its lowest byte and QRgb has blue there, so the channels are repacked.
  for (COLORREF e : palette_) table.push_back(qRgb(GetRValue(e), GetGValue(e), GetBValue(e)));
  image.setColorTable(table);
  const int perByte = 8 / bpp_;
  const int mask = (1 << bpp_) - 1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = bits_.data() + static_cast<std::size_t>(height_ - 1 - y) *
                                                 static_cast<std::size_t>(lineWidth_);
    uchar* out = image.scanLine(y);
    for (int x = 0; x < width_; ++x) {
      const int byte = row[x / perByte];
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      const int shift = 8 - bpp_ * (x % perByte + 1);
      out[x] = static_cast<uchar>((byte >> shift) & mask);
    }
  }
  return image;
}

}  // namespace kestrova
