/*
 * Lists the capture nodes under /dev, opens one by its place in that list and reads frames into a
 * single reused image. Calls that take an index list the devices afresh, so an index means the
 * same camera only while the set of usable nodes stays the same. QueryFrame gives frames only
 * after a successful Open, and Close returns the object to its idle state.
 */
#include "core/acquisition/camera_capture.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace kestrova {

CCameraCapture::~CCameraCapture() { Close(); }

std::vector<CCameraCapture::Device> CCameraCapture::Enumerate() {
  std::vector<Device> devices;
  std::error_code ec;
  std::filesystem::directory_iterator it("/dev", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
    const std::string digits = name.substr(5);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    // With at most four digits std::stoi cannot overflow and throw.
    if (digits.size() > 4) continue;
    const int node = std::stoi(digits);
    // Only nodes that capture video: UVC cameras also show metadata nodes.
    int fd = ::open(it->path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    v4l2_capability cap{};
    const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    ::close(fd);
    if (!ok) continue;
    // capabilities describes the whole physical device and device_caps just this node, so testing
    // the first would let metadata nodes through.
    const unsigned caps =
        (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE)) continue;
    const char* card = reinterpret_cast<const char*>(cap.card);
    devices.push_back({node, std::string(card, strnlen(card, sizeof(cap.card)))});
  }
  // Directory order is unspecified, and the index is a place in this list: with nodes 0 and 2,
  // index 1 means /dev/video2.
  std::sort(devices.begin(), devices.end(),
            [](const Device& a, const Device& b) { return a.node < b.node; });
  return devices;
}

int CCameraCapture::GetDeviceCount() { return static_cast<int>(Enumerate().size()); }

bool CCameraCapture::GetDeviceName(int n, char* buffer, int size) {
  const std::vector<Device> devices = Enumerate();
  if (n < 0 || n >= static_cast<int>(devices.size()) || !buffer || size <= 0) return false;
  const std::string& name = devices[static_cast<std::size_t>(n)].name;
  // One byte is kept for the terminator. name[len] is the first byte dropped; if it continues a
  // character, the loop backs up to where that character starts, so a two-byte letter with size 2
  // gives an empty string.
  std::size_t len = std::min(name.size(), static_cast<std::size_t>(size - 1));
  // Cut between UTF-8 characters, never inside one.
  while (len > 0 && len < name.size() && (static_cast<unsigned char>(name[len]) & 0xC0) == 0x80)
    --len;
  std::memcpy(buffer, name.data(), len);
  buffer[len] = '\0';
  return true;
}

bool CCameraCapture::Open(int n, int width, int height) {
  Close();
  const std::vector<Device> devices = Enumerate();
  if (n < 0 || n >= static_cast<int>(devices.size())) return false;
  try {
    const std::vector<int> params = {cv::CAP_PROP_FRAME_WIDTH,       width,
                                     cv::CAP_PROP_FRAME_HEIGHT,      height,
                                     cv::CAP_PROP_OPEN_TIMEOUT_MSEC, kReadTimeoutMs,
                                     cv::CAP_PROP_READ_TIMEOUT_MSEC, kReadTimeoutMs};
    if (!m_capture.open(devices[static_cast<std::size_t>(n)].node, cv::CAP_V4L2, params) ||
        !m_capture.isOpened()) {
      m_capture.release();
      return false;
    }
  } catch (const cv::Exception&) {
    return false;
  }
  // The driver may settle on another size than the one asked for, so the actual one is read back.
  m_nWidth = static_cast<int>(m_capture.get(cv::CAP_PROP_FRAME_WIDTH));
  m_nHeight = static_cast<int>(m_capture.get(cv::CAP_PROP_FRAME_HEIGHT));
  if (m_nWidth <= 0 || m_nHeight <= 0) {
    Close();
    return false;
  }
  m_bRunning = true;
  return true;
}

const cv::Mat* CCameraCapture::QueryFrame() {
  if (!m_bRunning) return nullptr;
  // A missed frame leaves m_bRunning set, so the caller can simply ask again.
  try {
    // V4L2 waits on the device with a time limit, so a stalled camera gives no frame
    // instead of hanging the timer.
    if (!m_capture.read(m_image) || m_image.empty()) return nullptr;
  } catch (const cv::Exception&) {
    return nullptr;
  }
  return &m_image;
}

void CCameraCapture::Close() {
  // The destructor runs this too, and an exception escaping there would end the program.
  try {
    m_capture.release();
  } catch (...) {
  }
  m_image.release();
  m_bRunning = false;
  m_nWidth = m_nHeight = 0;
}

}  // namespace kestrova
