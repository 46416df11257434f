// A plain copy of one 24-bit frame, used when a frame becomes the detector's
// background. The bytes are zero-filled at construction.
#pragma once

#include <cstddef>
#include <vector>

namespace kestrova {

class CFrameBuffer {
 public:
  CFrameBuffer(int width, int height);

  // Copies width x height x 3 bytes. A frame of another size than the buffer's is
  // refused (false) rather than copied past either end.
  bool CopyFrom(const char* frame, int width, int height);

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  char* GetData() { return m_bytes.data(); }
  const char* GetData() const { return m_bytes.data(); }
  int GetLength() const { return static_cast<int>(m_bytes.size()); }

 private:
  int m_nWidth;
  int m_nHeight;
  std::vector<char> m_bytes;
};

}  // namespace kestrova
