// The camera wrapper over a fake device: opening rules, the shared frame, frames
// of another size, and whole copies under the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/acquisition/camera_capture.h"
#include "core/acquisition/frame_buffer.h"
#include "core/acquisition/video_camera.h"

namespace kestrova {

namespace {

// The camera wrapper takes ownership of its source, so the counters live in a Log outside it.
// Tests keep a raw pointer to steer the public fields, which is valid only as long as the wrapper
// lives.
class FakeSource : public ICameraFrameSource {
 public:
  struct Log {
    int opens = 0;
    int closes = 0;
  };
  FakeSource(Log* log, std::vector<std::string> names) : m_log(log), m_names(std::move(names)) {}
  int GetDeviceCount() override { return static_cast<int>(m_names.size()); }
  bool GetDeviceName(int n, char* buffer, int size) override {
    if (n < 0 || n >= GetDeviceCount() || size <= 0) return false;
    const std::string& s = m_names[static_cast<std::size_t>(n)];
    // One byte is kept back for the terminator, so a longer name is cut to size - 1 bytes.
    const std::size_t len = std::min(s.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, s.data(), len);
    buffer[len] = '\0';
    return true;
  }
  bool Open(int n, int, int) override {
    // Failed attempts are counted too, because the count goes up before the result is decided.
    ++m_log->opens;
    return n != failing;
  }
  const cv::Mat* QueryFrame() override {
    if (frame.empty()) return nullptr;
    // Each query paints the whole image in one new value. A test can then tell which frame it
    // holds from any byte, and a mix of two frames shows as unequal bytes. An empty image plays a
    // device that delivers nothing.
    frame.setTo(cv::Scalar::all(++level % 250));
    return &frame;
  }
  void Close() override { ++m_log->closes; }

  cv::Mat frame;
  int level = 0;
  int failing = -1;

 private:
  Log* m_log;
  std::vector<std::string> m_names;
};

}  // namespace

TEST(VideoCamera, OpenRules) {
  FakeSource::Log log;
  auto source = std::make_unique<FakeSource>(&log, std::vector<std::string>{"USB Cam", "采集卡"});
  FakeSource* fake = source.get();
  fake->failing = 1;
  CVideoCamera cam(640, 480, std::move(source));
  EXPECT_FALSE(cam.Open(2));  // equal to the device count
  EXPECT_FALSE(cam.Open(-1));
  EXPECT_TRUE(cam.Open(0));
  EXPECT_FALSE(cam.Open(0));  // already open
  cam.Close();
  EXPECT_TRUE(cam.Open(0));  // the graph stayed built
  // One open for all the calls so far: the indexes 2 and -1 never reached the source, the second
  // Open(0) was refused, and the one after Close reused what was built.
  EXPECT_EQ(log.opens, 1);
  EXPECT_FALSE(cam.Open(1));  // a device whose graph fails
  EXPECT_FALSE(cam.IsOpen());
  // The failed switch to device 1 also gives up device 0, which had been built, so no device
  // counts as built afterwards.
  EXPECT_EQ(cam.GetBuiltDevice(), -1);
  EXPECT_EQ(cam.GetCameraNames(), (std::vector<std::string>{"USB Cam", "采集卡"}));
}

TEST(VideoCamera, SharedFrameHasTheWrapperSizeWhateverTheDeviceGives) {
  FakeSource::Log log;
  auto source = std::make_unique<FakeSource>(&log, std::vector<std::string>{"cam"});
  FakeSource* fake = source.get();
  CVideoCamera cam(640, 480, std::move(source));
  char* frame = nullptr;
  EXPECT_FALSE(cam.GrabFrame(&frame));  // nothing built yet
  ASSERT_TRUE(cam.Open(0));
  EXPECT_FALSE(cam.GrabFrame(&frame));  // the device gave no frame in time
  std::vector<char> copy(640 * 480 * 3);
  // Same size, smaller, larger with another aspect ratio, grey, and four channels. Each must come
  // out as 640 x 480 with three channels, 921600 bytes; the checks on the first and last byte show
  // that the picture fills the whole buffer.
  for (cv::Mat device :
       {cv::Mat(480, 640, CV_8UC3), cv::Mat(240, 320, CV_8UC3), cv::Mat(720, 1280, CV_8UC3),
        cv::Mat(480, 640, CV_8UC1), cv::Mat(480, 640, CV_8UC4)}) {
    fake->frame = device;
    ASSERT_TRUE(cam.GrabFrame(&frame)) << device.size() << " " << device.channels();
    // The level can be compared directly because only a few frames are drawn here, far below the
    // wrap at 250.
    const unsigned char expected = static_cast<unsigned char>(fake->level);
    EXPECT_EQ(static_cast<unsigned char>(frame[640 * 480 * 3 - 1]), expected);
    ASSERT_TRUE(cam.CopyFrame(copy.data()));
    EXPECT_EQ(static_cast<unsigned char>(copy[0]), expected);
    EXPECT_EQ(static_cast<unsigned char>(copy.back()), expected);
  }
  fake->frame = cv::Mat(480, 640, CV_16UC3);  // a layout that cannot be taken
  EXPECT_FALSE(cam.GrabFrame(&frame));
  cam.Close();
  EXPECT_FALSE(cam.CopyFrame(copy.data()));  // a running camera test ends here
}

TEST(VideoCamera, CopiesAreWholeWhileGrabbing) {
  FakeSource::Log log;
  auto source = std::make_unique<FakeSource>(&log, std::vector<std::string>{"cam"});
  // The image is set before the source is handed over and before the thread starts, since
  // QueryFrame reads it on the grabbing thread without a lock.
  source->frame = cv::Mat(120, 160, CV_8UC3);
  CVideoCamera cam(160, 120, std::move(source));
  ASSERT_TRUE(cam.Open(0));
  std::atomic<bool> stop{false};
  std::thread grabber([&] {
    char* f = nullptr;
    while (!stop) cam.GrabFrame(&f);
  });
  std::vector<char> copy(160 * 120 * 3);
  int torn = 0;
  for (int i = 0; i < 300; ++i) {
    // Nothing waits for the first grab, so CopyFrame has to succeed on an open camera even before
    // a frame has arrived.
    ASSERT_TRUE(cam.CopyFrame(copy.data()));
    // Within one frame all bytes are equal, so a difference between the first, middle and last
    // byte means that the copy holds parts of two frames.
    if (copy.front() != copy.back() || copy.front() != copy[copy.size() / 2]) ++torn;
  }
  stop = true;
  // The thread uses the camera and the stop flag, both locals of this test, so it must have ended
  // before they are destroyed.
  grabber.join();
  EXPECT_EQ(torn, 0);
}

TEST(VideoCamera, RealDevicesAreEnumeratedWithoutFailing) {
  // These machines have no camera; the V4L2 path must simply find none (or list
  // what there is) and refuse an index past the end.
  CCameraCapture capture;
  const int count = capture.GetDeviceCount();
  EXPECT_GE(count, 0);
  char name[8] = "unset";
  EXPECT_FALSE(capture.GetDeviceName(count, name, sizeof name));
  // A refused index leaves the caller's buffer as it was, without even an empty string written to
  // it.
  EXPECT_STREQ(name, "unset");
  EXPECT_FALSE(capture.Open(count, 640, 480));
  EXPECT_EQ(capture.QueryFrame(), nullptr);
  CVideoCamera cam(640, 480);
  EXPECT_FALSE(cam.Open(count));
}

TEST(FrameBuffer, CopiesOnlyAFrameOfItsOwnSize) {
  CFrameBuffer buffer(4, 2);
  ASSERT_EQ(buffer.GetLength(), 24);
  EXPECT_EQ(buffer.GetData()[23], 0);
  std::vector<char> frame(24, 7);
  EXPECT_TRUE(buffer.CopyFrom(frame.data(), 4, 2));
  EXPECT_EQ(buffer.GetData()[23], 7);
  std::vector<char> big(8 * 4 * 3, 9);
  EXPECT_FALSE(buffer.CopyFrom(big.data(), 8, 4));
  EXPECT_FALSE(buffer.CopyFrom(nullptr, 4, 2));
  // Both refusals, for the wrong size and for null, leave the earlier content in place: byte 0 is
  // still 7, not 9.
  EXPECT_EQ(buffer.GetData()[0], 7);
}

}  // namespace kestrova
