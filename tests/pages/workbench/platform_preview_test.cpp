/*
 * Plays video files and a scripted camera through the platform preview and checks what it shows,
 * detects and stores. PreviewTest builds a platform and has its detector made, writes short
 * synthetic clips, and replaces real time by calling OnTimer itself, with id 0 for a file and 1
 * for the camera. A tick takes one frame from the open source to the host's display and, while the
 * tab is active, to the detector. The host keeps the running timers as a map from id to interval
 * in milliseconds. MakePlatform has to run before a source is opened, because the platform's
 * method and size decide whether the source is accepted.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/model/ruler.h"
#include "core/platform/message_payload.h"
#include "pages/workbench/workbench_fixture.h"
#include "support/synthetic_video.h"

namespace kestrova::test {
namespace {

class PreviewTest : public WorkbenchTest {
 protected:
  // A platform detecting a dark animal by grey level, 1 mm per pixel, with a
  // detector made as an opened experiment makes it.
  void MakePlatform(int arithmetic = 0, int width = 320, int height = 240) {
    context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
    CPlatformSetting& p = *context.m_pPlatformSetting;
    p.SetName("预览");
    p.Arithmetic = arithmetic;
    p.VideoWidth = width;
    p.VideoHeight = height;
    p.LowThreshold = 0;
    p.HighThreshold = 100;
    // A ruler from 10 to 110 is 100 pixels long, and with 100 mm as its length one pixel is 1 mm.
    p.SetRuler(CRulerRef(new CRuler(10, 110, 20)));
    p.CalibrationValue = 100;
    // Makes the detector from the fields above, so they have to be set first; the same goes for
    // the ruler and the threshold computed next. The recorded calls are then cleared, so a test
    // sees only those of its own steps.
    life->OnExperimentOpened();
    preview->ComputePixelThreshold();
    detectorCalls.clear();
    sent.clear();
  }

  std::string Clip(const std::string& name, SceneSpec spec) {
    const std::string path = (dir.path() / name).string();
    // A clip that cannot be written marks the test as failed, but the path is still returned.
    EXPECT_TRUE(WriteClip(path, spec, nullptr));
    return path;
  }

  static SceneSpec StillSpec(int frames = 60) {
    SceneSpec spec;
    spec.frames = frames;
    // Ignores the frame number, so the animal has the same pose in every frame.
    spec.path = [](int) {
      AnimalPose pose;
      pose.x = 150;
      pose.y = 110;
      pose.heading = 0.3;
      return pose;
    };
    return spec;
  }

  void Ticks(int id, int n) {
    for (int i = 0; i < n; ++i) preview->OnTimer(id);
  }
};

TEST_F(PreviewTest, AFileRestartsAtItsEndWithAFreshImmobilityState) {
  MakePlatform(-1, 640, 480);  // no method yet: the file's size becomes the platform's
  SceneSpec spec = StillSpec(12);
  ASSERT_TRUE(preview->OpenFile(Clip("short.avi", spec)));
  EXPECT_EQ(context.m_pPlatformSetting->VideoWidth, 320);
  EXPECT_EQ(context.m_pPlatformSetting->VideoHeight, 240);
  EXPECT_EQ(detectorCalls, std::vector<std::string>{"SetVideoSize(320,240)"});
  EXPECT_EQ(host.sourceWidth, 320);
  // 40 ms per frame, from a clip of 25 frames per second: 1000 / 25.
  EXPECT_EQ(host.timers, (std::map<int, int>{{0, 40}}));
  Ticks(0, 12);
  EXPECT_EQ(host.framesShown, 12);
  EXPECT_EQ(preview->GetFrameCounter(), 12);
  // The 13th tick finds no frame left. It only rewinds and shows nothing, which is why three more
  // ticks bring the total to 12 + 3 = 15.
  Ticks(0, 1);  // the end: back to the first frame
  EXPECT_EQ(preview->GetFrameCounter(), 0);
  EXPECT_FALSE(preview->IsImmobile());
  Ticks(0, 3);
  EXPECT_EQ(host.framesShown, 15);
}

TEST_F(PreviewTest, LeavingTheTabStopsAFileButNotTheCamera) {
  MakePlatform();
  SceneSpec spec = StillSpec(10);
  spec.fps = 10;
  ASSERT_TRUE(preview->OpenFile(Clip("ten.avi", spec)));
  EXPECT_EQ(host.timers, (std::map<int, int>{{0, 100}}));
  preview->SetActive(false);
  EXPECT_TRUE(host.timers.empty());
  preview->SetActive(true);
  EXPECT_EQ(host.timers, (std::map<int, int>{{0, 100}}));

  MakePlatform(-1, 640, 480);
  ASSERT_TRUE(preview->OpenCamera(0));
  // The camera has no file rate to follow and starts at 50 ms.
  EXPECT_EQ(host.timers, (std::map<int, int>{{1, 50}}));
  preview->SetActive(false);
  EXPECT_EQ(host.timers, (std::map<int, int>{{1, 50}}));
  // The count runs on from earlier steps, so the checks below compare against this value.
  const int detections = recorder->quorvexCalls;
  Ticks(1, 4);
  EXPECT_EQ(host.framesShown, 4);  // still shown, and still feeding the shared frame
  EXPECT_EQ(recorder->quorvexCalls, detections);
  EXPECT_EQ(context.m_pVideoCamera->GetFrameSequence(), 4u);
  preview->SetActive(true);
  Ticks(1, 2);
  EXPECT_EQ(recorder->quorvexCalls, detections + 2);
}

TEST_F(PreviewTest, ASourceOfAnotherSizeIsRefusedAndLeftClosed) {
  // With a method chosen the platform's size is fixed, and a 320 x 240 clip no longer fits. With
  // method -1, as in the first test, the clip's size would have been taken over.
  MakePlatform(0, 640, 480);
  EXPECT_FALSE(preview->OpenFile(Clip("small.avi", StillSpec(5))));
  EXPECT_EQ(prompt.LastText(), "该视频与平台视频源分辨率不一致");
  EXPECT_EQ(prompt.shown.back().caption, "打开视频");
  EXPECT_FALSE(preview->IsVideoOpen());
  EXPECT_TRUE(host.timers.empty());
  Ticks(0, 2);  // a tick still queued finds no reader
  EXPECT_EQ(host.framesShown, 0);

  MakePlatform(1, 320, 240);
  EXPECT_FALSE(preview->OpenCamera(0));  // the camera gives 640 x 480
  EXPECT_FALSE(preview->IsVideoOpen());
  // The camera has to be opened before its size is known, so the refusal must also close it again.
  EXPECT_FALSE(context.m_pVideoCamera->IsOpen());
  EXPECT_EQ(context.m_pPlatformSetting->VideoWidth, 320);
}

TEST_F(PreviewTest, AFileTooSlowToPreviewIsRefusedWithTheReason) {
  MakePlatform(-1);
  SceneSpec spec = StillSpec(4);
  spec.fps = 2;
  EXPECT_FALSE(preview->OpenFile(Clip("slow.avi", spec)));
  // A search from the end limited to position 0 tests whether the text starts this way; what
  // follows may vary. The missing file below shares just the first line.
  EXPECT_EQ(prompt.LastText().rfind("打开视频失败\n视频帧率为 2 帧/秒", 0), 0u)
      << prompt.LastText();
  EXPECT_FALSE(preview->IsVideoOpen());
  EXPECT_FALSE(preview->OpenFile((dir.path() / "none.avi").string()));
  EXPECT_EQ(prompt.LastText().rfind("打开视频失败", 0), 0u);
}

TEST_F(PreviewTest, AStillAnimalIsMarkedAndAMovingOneIsNot) {
  MakePlatform();
  EXPECT_FLOAT_EQ(preview->GetPixelThreshold(), 6.25f);
  ASSERT_TRUE(preview->OpenFile(Clip("still.avi", StillSpec(60))));
  Ticks(0, 60);
  // Lower bounds instead of 60, which leave room for frames around the start that are not detected
  // or not yet marked.
  EXPECT_GT(preview->GetDetectedFrames(), 55);
  EXPECT_GT(preview->GetMarkedFrames(), 40);
  EXPECT_TRUE(preview->IsImmobile());

  SceneSpec moving;
  moving.frames = 60;
  MakePlatform();
  ASSERT_TRUE(preview->OpenFile(Clip("moving.avi", moving)));
  // Both counters are read after the file is opened and later subtracted, so what the first clip
  // counted does not matter.
  const long long marked = preview->GetMarkedFrames();
  const long long detected = preview->GetDetectedFrames();
  Ticks(0, 60);
  EXPECT_GT(preview->GetDetectedFrames() - detected, 55);
  EXPECT_EQ(preview->GetMarkedFrames(), marked);
}

TEST_F(PreviewTest, TheImmobilityTestRunsEveryQuarterSecondOfFrames) {
  // 25 fps: every 6 frames; the animal stands still, then jumps away once.
  MakePlatform();
  SceneSpec spec = StillSpec(30);
  // A quarter second is 6.25 frames at 25 fps, cut to 6, so the test runs at frames 0, 6, 12, 18
  // and 24. The x values there are 100, 100, 100, 200 and 200, and only the step from 12 to 18 is
  // a move.
  spec.path = [](int frame) {
    AnimalPose pose;
    pose.x = frame < 14 ? 100 : 200;
    pose.y = 110;
    return pose;
  };
  ASSERT_TRUE(preview->OpenFile(Clip("jump.avi", spec)));
  std::vector<bool> immobile;
  for (int i = 0; i < 30; ++i) {
    preview->OnTimer(0);
    immobile.push_back(preview->IsImmobile());
  }
  // The first test (frame 0) counts the step from (0, 0): not immobile.
  EXPECT_FALSE(immobile[0]);
  // Frames 0 and 6 have the same position, so the step is zero.
  EXPECT_TRUE(immobile[6]);
  EXPECT_TRUE(immobile[13]);   // decided at frame 12, unchanged until 18
  EXPECT_FALSE(immobile[18]);  // the jump at frame 14 counts at 18
  EXPECT_FALSE(immobile[23]);
  // Frame 24 is compared with 18, both after the jump, so the animal counts as still again.
  EXPECT_TRUE(immobile[24]);
}

TEST_F(PreviewTest, BackgroundGrabFromTheCameraSetsItAndSlowsTheTimer) {
  MakePlatform(-1, 640, 480);
  ASSERT_TRUE(preview->OpenCamera(0));
  // Replaced after the opening, so the grabbed picture can be told apart by its bytes.
  cameraSource->frame = cv::Mat(480, 640, CV_8UC3, cv::Scalar(10, 20, 30));
  detectorCalls.clear();
  EXPECT_EQ(messages->OnMessage(WM_GRAB_BACKGROUND, 0, 0), 1);
  EXPECT_EQ(context.m_dwPlatformDirty, 0x600u);
  EXPECT_EQ(context.m_nModifiedFlags, kModifiedPlatform);
  const std::uint8_t* data = nullptr;
  int length = 0;
  ASSERT_TRUE(context.m_pPlatformSetting->GetBackground(data, length));
  EXPECT_EQ(length, 640 * 480 * 3);
  // The bytes keep the channel order of the cv::Mat: 10 first, 30 third.
  EXPECT_EQ(data[0], 10);
  EXPECT_EQ(data[2], 30);
  EXPECT_EQ(detectorCalls, std::vector<std::string>{"ResampleBackground(921600)"});
  // The interval goes from 50 to 125 ms once a background is set.
  EXPECT_EQ(host.timers, (std::map<int, int>{{1, 125}}));
}

TEST_F(PreviewTest, ABackgroundGrabWithoutAFrameKeepsTheOldOne) {
  MakePlatform(-1, 640, 480);
  EXPECT_EQ(messages->OnMessage(WM_GRAB_BACKGROUND, 0, 0), 0);  // no video open
  ASSERT_TRUE(preview->OpenCamera(0));
  std::vector<std::uint8_t> old(640 * 480 * 3, 77);
  context.m_pPlatformSetting->SetBackground(old.data(), static_cast<int>(old.size()));
  // The camera stays open but gives no frame, so the grab has nothing to store. The message still
  // returns 1, unlike the case without a video, and the user gets a warning.
  cameraSource->deliver = false;
  detectorCalls.clear();
  context.m_dwPlatformDirty = 0;
  context.m_nModifiedFlags = 0;
  EXPECT_EQ(messages->OnMessage(WM_GRAB_BACKGROUND, 0, 0), 1);
  EXPECT_EQ(prompt.shown.back().type, MB_OK | MB_ICONWARNING);
  const std::uint8_t* data = nullptr;
  int length = 0;
  ASSERT_TRUE(context.m_pPlatformSetting->GetBackground(data, length));
  EXPECT_EQ(data[0], 77);
  EXPECT_EQ(context.m_dwPlatformDirty, 0u);
  EXPECT_EQ(context.m_nModifiedFlags, 0);
  EXPECT_TRUE(detectorCalls.empty());
  EXPECT_EQ(host.timers, (std::map<int, int>{{1, 50}}));  // the preview goes on as it was
}

TEST_F(PreviewTest, AReaderPollingFasterThanTheCameraSeesEachFrameOnce) {
  // After a grab the camera runs every 125 ms; the acquisition page copies the
  // shared frame every 66 ms and must not work on one frame twice.
  MakePlatform(-1, 640, 480);
  ASSERT_TRUE(preview->OpenCamera(0));
  ASSERT_EQ(messages->OnMessage(WM_GRAB_BACKGROUND, 0, 0), 1);
  ASSERT_EQ(host.timers[1], 125);
  std::vector<char> copy(640 * 480 * 3);
  // Taken after the grab, so a frame shared before the loop does not count as new.
  std::uint64_t lastSeen = context.m_pVideoCamera->GetFrameSequence();
  int worked = 0, grabs = 0;
  // Grabs fall on 125, 250 up to 1875, 15 in all, and the last poll on 1980. Polls are 66 ms
  // apart, so at least one lies between two grabs and no frame is missed.
  for (int ms = 1; ms <= 1990; ++ms) {  // the last poll comes after the last grab
    if (ms % 125 == 0) {
      preview->OnTimer(1);
      ++grabs;
    }
    if (ms % 66 == 0) {
      std::uint64_t sequence = 0;
      ASSERT_TRUE(context.m_pVideoCamera->CopyFrame(copy.data(), &sequence));
      // The copy succeeds for an old frame too; only the sequence number tells that it was already
      // worked on.
      if (sequence == lastSeen) continue;
      lastSeen = sequence;
      ++worked;
    }
  }
  EXPECT_EQ(worked, grabs);
}

TEST_F(PreviewTest, ChoosingAFileDuringACameraPreviewClosesTheCamera) {
  MakePlatform(-1, 640, 480);
  // The first argument is the source type: 0 for the camera, 1 for a file whose path travels in
  // the payload.
  ASSERT_EQ(messages->OnMessage(WM_VIDEO_SOURCE_CHOSEN, 0, 0), 1);
  ASSERT_TRUE(context.m_pVideoCamera->IsOpen());
  EXPECT_EQ(context.m_pPlatformSetting->VideoSourceType, 0);
  const std::string path = Clip("file.avi", StillSpec(5));
  ASSERT_EQ(messages->OnMessage(WM_VIDEO_SOURCE_CHOSEN, 1,
                                PackPayload<WM_VIDEO_SOURCE_CHOSEN>(path.c_str())),
            1);
  // A camera test of the acquisition page reads no further frame and ends.
  std::vector<char> copy(640 * 480 * 3);
  // A closed camera must refuse the copy instead of handing out its last frame again.
  EXPECT_FALSE(context.m_pVideoCamera->CopyFrame(copy.data()));
  EXPECT_EQ(preview->GetVideoMode(), CPlatformPreview::kFile);
  EXPECT_EQ(context.m_pPlatformSetting->VideoSourceType, 1);
  EXPECT_EQ(context.m_pPlatformSetting->GetVideoFilePath(), path);
  EXPECT_EQ(context.m_dwPlatformDirty, 0x20u);
  // A file that cannot be opened still becomes the platform's source.
  const std::string missing = (dir.path() / "missing.avi").string();
  messages->OnMessage(WM_VIDEO_SOURCE_CHOSEN, 1,
                      PackPayload<WM_VIDEO_SOURCE_CHOSEN>(missing.c_str()));
  EXPECT_EQ(context.m_pPlatformSetting->GetVideoFilePath(), missing);
  EXPECT_FALSE(preview->IsVideoOpen());
}

}  // namespace
}  // namespace kestrova::test
