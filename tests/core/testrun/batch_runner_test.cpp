// A batch paced by the worker, its steps run on this thread as the page runs
// them on the user-interface thread.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <mutex>

#include "core/testrun/batch_runner.h"
#include "core/testrun/test_run_fixture.h"

namespace kestrova::test {
namespace {

// The calls the worker queued, run by the test's own loop.
struct Queue {
  void Post(std::function<void()> f) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(f));
  }
  bool RunOne() {
    std::function<void()> f;
    {
      std::lock_guard lock(mutex);
      if (calls.empty()) return false;
      f = std::move(calls.front());
      calls.pop_front();
    }
    f();
    return true;
  }
  std::mutex mutex;
  std::deque<std::function<void()>> calls;
};

// Three videos, the middle one unreadable: the batch still reaches its end,
// with two stored tracks and one logged failure; a tested track is tested again.
TEST_F(TestRunTest, BatchWithAnUnreadableVideoFinishes) {
  const std::string bad = (dir.path() / "bad.avi").string();
  std::ofstream(bad) << "not a video";
  CTrackRecord& a = AddTrack("t1");
  CTrackRecord& b = AddTrack("t2");
  CTrackRecord& c = AddTrack("t3");
  a.SetVideoSourcePath(clipPath);
  b.SetVideoSourcePath(bad);
  c.SetVideoSourcePath(clipPath);
  platform->EndDelay = 1;
  // t3 was tested before: its results are replaced.
  Arm(c);
  RunToEnd();
  const int firstId = c.TrackRecordID;
  ASSERT_GE(firstId, 0);
  platform->EndDelay = 2;

  std::vector<std::string> log;
  bool finished = false;
  Queue queue;
  std::unique_ptr<CBatchRunner> batch;
  ctx.testEnded = [&] { batch->GetEvent().Set(); };
  batch = std::make_unique<CBatchRunner>(
      std::vector<std::string>{"t1", "t2", "t3"}, [&](std::function<void()> f) { queue.Post(f); },
      [&](const std::string& name) {
        bool ok = false;
        log.push_back(run->BatchStep(manager->FindTrack(name), ok));
      },
      [&] { finished = true; });
  batch->Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(finished && run->GetState() == CTestRun::kIdle) &&
         std::chrono::steady_clock::now() < deadline) {
    if (!queue.RunOne()) {
      if (run->GetActiveTimer() == CTestRun::kFileTimer)
        run->OnTimer(CTestRun::kFileTimer);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ASSERT_TRUE(finished);
  batch.reset();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].find("======>轨迹:t1       录像:" + clipPath), std::string::npos) << log[0];
  EXPECT_EQ(log[0].find("失败"), std::string::npos);
  EXPECT_NE(log[1].find("失败"), std::string::npos) << log[1];
  EXPECT_EQ(log[2].find("失败"), std::string::npos);
  EXPECT_GE(a.TrackRecordID, 0);
  EXPECT_EQ(b.TrackRecordID, -1);
  EXPECT_EQ(c.TrackRecordID, firstId);
  EXPECT_FLOAT_EQ(c.TrackDuration, 2.04f) << "the batch test ran for the platform's duration";
  EXPECT_FALSE(running);
}

// A clip twice the platform's size in each direction.
bool WriteDoubleSizeClip(const std::string& path) {
  SceneSpec spec = ClipSpec();
  spec.width = 2 * kClipWidth;
  spec.height = 2 * kClipHeight;
  spec.frames = 30;
  return WriteClip(path, spec, nullptr);
}

// A batch test that finds the animal in no frame shows no box, which would
// hold the batch until answered; the summary counts it as failed.
TEST_F(TestRunTest, BatchTestThatFindsNoAnimalCountsAsFailedWithoutABox) {
  CTrackRecord& a = AddTrack("t1");
  a.SetVideoSourcePath(clipPath);
  platform->StartDelay = 1000;
  run->ResetBatchTally();
  bool ok = false;
  run->BatchStep(&a, ok);
  ASSERT_TRUE(ok);
  RunToEnd();
  EXPECT_TRUE(prompt.shown.empty()) << prompt.LastText();
  EXPECT_FALSE(a.HasData);
  EXPECT_EQ(run->GetBatchTally().tested, 0);
  EXPECT_EQ(run->GetBatchTally().failed, 1);
}

// A batch video of another size than the platform's is logged and skipped
// without a box; the frame size and the view stay the platform's, the track
// stays untested, and the next video is tested. A video opened by hand gets
// the workbench's refusal.
TEST_F(TestRunTest, BatchSkipsAVideoOfAnotherSize) {
  const std::string big = (dir.path() / "big.avi").string();
  ASSERT_TRUE(WriteDoubleSizeClip(big));
  CTrackRecord& a = AddTrack("t1");
  CTrackRecord& b = AddTrack("t2");
  a.SetVideoSourcePath(big);
  b.SetVideoSourcePath(clipPath);
  platform->EndDelay = 1;
  run->SetFrameSize(platform->VideoWidth, platform->VideoHeight);
  int ends = 0;
  ctx.testEnded = [&] { ++ends; };
  run->ResetBatchTally();

  bool ok = true;
  const std::string line = run->BatchStep(&a, ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(line.find("失败,已跳过: 该视频与平台视频源分辨率不一致(640x480, 平台320x240)"),
            std::string::npos)
      << line;
  EXPECT_TRUE(prompt.shown.empty()) << "no box stops the batch: " << prompt.LastText();
  EXPECT_EQ(ends, 1) << "the next step is released";
  EXPECT_EQ(run->GetState(), CTestRun::kIdle);
  EXPECT_EQ(run->GetFrameWidth(), kClipWidth);
  EXPECT_EQ(run->GetFrameHeight(), kClipHeight);
  EXPECT_NE(view.sourceSize, cv::Size(2 * kClipWidth, 2 * kClipHeight));
  EXPECT_FALSE(a.HasData);
  EXPECT_EQ(a.TrackRecordID, -1);
  EXPECT_FALSE(running);

  EXPECT_EQ(run->BatchStep(&b, ok).find("失败"), std::string::npos);
  ASSERT_TRUE(ok);
  EXPECT_EQ(view.labels[kLabelSource], "arena.avi") << "the batch video is the source shown";
  RunToEnd();
  EXPECT_GE(b.TrackRecordID, 0);
  EXPECT_EQ(run->GetBatchTally().tested, 1);
  EXPECT_EQ(run->GetBatchTally().failed, 1);

  EXPECT_FALSE(run->OpenVideoFile(big));
  EXPECT_EQ(prompt.LastText(), "该视频与平台视频源分辨率不一致");
  EXPECT_EQ(prompt.shown.back().caption, "打开视频");
  EXPECT_EQ(run->GetFrameWidth(), kClipWidth);
}

// A platform whose detection method was never chosen still has its zones in
// its own frame size: a video of another size is refused just the same.
TEST_F(TestRunTest, AVideoOfAnotherSizeIsRefusedBeforeAMethodIsChosen) {
  const std::string big = (dir.path() / "big.avi").string();
  ASSERT_TRUE(WriteDoubleSizeClip(big));
  platform->Arithmetic = -1;
  CTrackRecord& a = AddTrack("t1");
  a.SetVideoSourcePath(big);
  run->SetFrameSize(platform->VideoWidth, platform->VideoHeight);
  run->ResetBatchTally();
  bool ok = true;
  const std::string line = run->BatchStep(&a, ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(line.find("失败,已跳过: 该视频与平台视频源分辨率不一致"), std::string::npos) << line;
  EXPECT_EQ(run->GetFrameWidth(), kClipWidth);
  EXPECT_FALSE(run->OpenVideoFile(big));
  EXPECT_EQ(prompt.LastText(), "该视频与平台视频源分辨率不一致");
  EXPECT_TRUE(run->OpenVideoFile(clipPath));
}

// A worker that handed on its finish no longer runs, so a second batch can start.
TEST(BatchRunner, FinishedWorkerNoLongerRuns) {
  Queue queue;
  bool finished = false;
  CBatchRunner batch(
      std::vector<std::string>{"a"}, [&](std::function<void()> f) { queue.Post(f); },
      [](const std::string&) {}, [&] { finished = true; });
  batch.Start();
  EXPECT_TRUE(batch.IsRunning());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    if (!queue.RunOne()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(finished);
  for (int i = 0; i < 1000 && batch.IsRunning(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(batch.IsRunning());
}

// Stopping the worker while it waits ends it at once; nothing is handed on.
TEST(BatchRunner, StopWhileWaitingJoinsTheWorker) {
  Queue queue;
  int steps = 0;
  auto batch = std::make_unique<CBatchRunner>(
      std::vector<std::string>{"a", "b"}, [&](std::function<void()> f) { queue.Post(f); },
      [&](const std::string&) { ++steps; }, [] {});
  batch->Start();  // takes "a", then waits for a test end that never comes
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  batch->Stop();
  EXPECT_FALSE(batch->IsRunning());
  while (queue.RunOne()) {
  }
  EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace kestrova::test
