/*
 * Sizes its storage once, taking negative sides as 0, and overwrites it with matching frames.
 */
#include "core/acquisition/frame_buffer.h"

#include <algorithm>
#include <cstring>

namespace kestrova {

CFrameBuffer::CFrameBuffer(int width, int height)
    : m_nWidth(std::max(width, 0)),
      m_nHeight(std::max(height, 0)),
      m_bytes(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight) * 3, 0) {}

bool CFrameBuffer::CopyFrom(const char* frame, int width, int height) {
  if (!frame || width != m_nWidth || height != m_nHeight) return false;
  // An empty vector may give a null pointer, which memcpy does not allow.
  if (!m_bytes.empty()) std::memcpy(m_bytes.data(), frame, m_bytes.size());
  return true;
}

}  // namespace kestrova
