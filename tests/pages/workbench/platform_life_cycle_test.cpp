/*
 * Runs the platform commands of the workbench (new, load, save, save as, delete) and the opening
 * of an experiment against a stored database. A test scripts the name dialog through host.names
 * and the message boxes through prompt.answers, then calls a command on life. It then checks the
 * results side by side: the platform and flags in the context, the rows in the store, the calls
 * the detector received and the messages sent to the other pages. The scripts must be filled
 * before the call that uses them. The recorded calls and messages pile up over a test, so a test
 * that looks at one command alone clears them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis/track_analyzer.h"
#include "core/model/rect_shape.h"
#include "core/model/ruler.h"
#include "pages/workbench/workbench_fixture.h"

namespace kestrova::test {
namespace {

CShapeRef Rect(const std::string& name, int role, int l, int t, int r, int b) {
  CShapeRef zone(new CRectShape(RGB(0, 128, 255), l, t, r, b));
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

// A dynamic-background platform with a fitting background, an
// interest and a hidden zone, every detection setting away from its default.
std::unique_ptr<CPlatformSetting> DetectionPlatform() {
  auto p = std::make_unique<CPlatformSetting>();
  p->VideoWidth = 64;
  p->VideoHeight = 48;
  p->Arithmetic = 2;
  p->MouseContrast = 1;
  // Pushed to the detector as a percentage: 0.25 becomes "25%" in the load test.
  p->CurrentFrameWeight = 0.25f;
  p->LowThreshold = 40;
  p->HighThreshold = 200;
  p->TrackPosition = 1;
  // The four limits all differ, so a swap of width and height or of minimum and maximum would show
  // in the expected SetMouseSize(3,40,4,41).
  p->MouseWidthMin = 3;
  p->MouseWidthMax = 40;
  p->MouseHeightMin = 4;
  p->MouseHeightMax = 41;
  p->DilateErosionMode = 2;
  p->DilatePixel = 3;
  p->ErosionPixel = 1;
  // Three bytes per pixel: 64 * 48 * 3 = 9216, the length that the load test expects in
  // ResampleBackground.
  std::vector<std::uint8_t> picture(64 * 48 * 3, 90);
  p->SetBackground(picture.data(), static_cast<int>(picture.size()));
  // The corners 0,0 and 63,47 are the first and last pixel of the 64 x 48 frame, so the outline
  // spans all of it.
  p->SetOutline(Rect("外框", 0, 0, 0, 63, 47));
  p->AddInterestZone(Rect("兴趣", 5, 10, 10, 20, 20));
  p->AddHiddenZone(Rect("隐藏", 6, 30, 30, 40, 40));
  return p;
}

// What a platform with default settings sends to its detector, in this order. There is no call for
// a method, a background, a contrast or a frame weight, and the two zone lists are cleared instead
// of set.
const std::vector<std::string> kDefaultPush = {
    "SetVideoSize(640,480)",       "SetBinaryMinThresh(130)",
    "SetBinaryMaxThresh(255)",     "SetDetectPosition(0)",
    "SetMouseSize(10,300,10,300)", "SetDilateErosionParam(1,2,2)",
    "ClearInterestZone()",         "ClearHiddenZone()"};

// Sent after a new, a loaded and a deleted platform, acquisition page first. An opened experiment
// sends only the second of the two.
const std::vector<SentMessage> kZonesChanged = {{"acquisition", WM_SHAPE_EDITED, 0, 0},
                                                {"results", WM_DESIGN_LISTS_CHANGED, -1, 0}};

TEST_F(WorkbenchTest, NewPlatformPushesItsSettingsMarksTheExperimentAndTellsThePages) {
  // The stored track gives the track manager an analyzer that exists before the platform is
  // replaced; the pointer check at the end needs it.
  StoreTrackOn("旧平台");
  CTrackAnalyzer* analyzer = context.m_pTrackManager->FindAnalyzer("组1-动物 1-1");
  ASSERT_NE(analyzer, nullptr);
  context.m_dwPlatformDirty = 0x40;  // left over; New leaves the bits alone
  host.names = {"水迷宫"};
  life->OnNewPlatform();
  ASSERT_TRUE(context.m_pPlatformSetting);
  EXPECT_EQ(context.m_pPlatformSetting->GetName(), "水迷宫");
  EXPECT_EQ(life->GetPlatformName(), "水迷宫");
  ASSERT_TRUE(context.m_pQuorvex);
  // Compares the whole list, so an extra call, a missing one or a changed order fails.
  EXPECT_EQ(detectorCalls, kDefaultPush);
  EXPECT_EQ(host.builds, 1);
  EXPECT_EQ(context.m_nModifiedFlags, kModifiedPlatform);
  EXPECT_EQ(context.m_dwPlatformDirty, 0x40u);
  EXPECT_EQ(sent, kZonesChanged);
  // The analyzers were handed the new platform before the old one went.
  EXPECT_EQ(analyzer->GetPlatform(), context.m_pPlatformSetting.get());
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(WorkbenchTest, ClosingThePlatformLeavesNoAnalyzerOnTheDeletedObject) {
  StorePlatform("甲");
  // The second platform is needed because the last stored one cannot be deleted.
  StorePlatform("乙");
  LoadCurrent("甲");
  StoreTrackOn("甲");
  CTrackAnalyzer* analyzer = context.m_pTrackManager->FindAnalyzer("组1-动物 1-1");
  ASSERT_EQ(analyzer->GetPlatform(), context.m_pPlatformSetting.get());
  // One Yes for the delete itself, one for the loss of the tracks stored on it.
  prompt.answers = {IDYES, IDYES};
  life->OnDeletePlatform();  // stored tracks: asked, and deleted
  ASSERT_FALSE(context.m_pPlatformSetting);
  EXPECT_EQ(analyzer->GetPlatform(), nullptr);
  // Reading through the analyzer's platform now reads nothing freed (ASan checks).
  EXPECT_FALSE(ZonesCoverArena(analyzer->GetPlatform()));
}

TEST_F(WorkbenchTest, NewAsksToSaveOnlyAShownPlatformThatIsUnstoredOrChanged) {
  host.names = {"甲"};
  life->OnNewPlatform();
  // Unstored: asked, Yes stores it.
  prompt.answers = {IDYES};
  host.names = {"乙"};
  life->OnNewPlatform();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "是否保存平台甲?");
  EXPECT_EQ(prompt.shown[0].caption, "新建平台");
  EXPECT_EQ(prompt.shown[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(context.m_pPlatformStore->PlatformExists("甲"));
  // Stored and unchanged: not asked.
  prompt.Clear();
  host.names = {"甲"};
  life->OnLoadPlatform();
  host.names = {"丙"};
  life->OnNewPlatform();
  // This one question came from OnLoadPlatform, which was replacing the unstored 乙. The New after
  // it replaced the freshly loaded 甲 and added no question.
  EXPECT_EQ(Texts(), std::vector<std::string>{"是否保存平台乙?"});  // 乙 was never stored
  // Stored and changed: asked about the changes, which are updated.
  prompt.Clear();
  host.names = {"甲"};
  // Answers the question about the unstored 丙, which the load is about to replace.
  prompt.answers = {IDNO};
  life->OnLoadPlatform();
  // The field below is written directly, so the test sets a bit by hand. With no bits set the
  // stored platform counts as unchanged, and New would not ask.
  context.m_dwPlatformDirty = 0x40;
  context.m_pPlatformSetting->StartDelay = 17;
  prompt.answers = {IDYES};
  host.names = {"丁"};
  life->OnNewPlatform();
  EXPECT_EQ(prompt.shown.back().text, "是否保存对平台甲的修改?");
  // Read back from the store, which shows that the change was written and not just kept in memory.
  EXPECT_EQ(context.m_pPlatformStore->LoadPlatform("甲")->StartDelay, 17);
}

TEST_F(WorkbenchTest, CancelledOrRefusedNewChangesNothing) {
  host.names = {"甲"};
  life->OnNewPlatform();
  CPlatformSetting* before = context.m_pPlatformSetting.get();
  // The first New set the flag and sent its messages; both are cleared so that the checks below
  // speak only of the two attempts that follow.
  context.m_nModifiedFlags = 0;
  sent.clear();
  // Used up by the question about saving the unstored 甲, which comes before the name is asked for.
  prompt.answers = {IDNO};
  host.names = {""};  // cancelled
  life->OnNewPlatform();
  EXPECT_EQ(context.m_pPlatformSetting.get(), before);
  // A started experiment refuses the command with a message, and the platform in the context stays
  // the same object.
  context.m_bExperimentStarted = true;
  life->OnNewPlatform();
  EXPECT_EQ(prompt.LastText(), "实验过程中, 不能创建新平台");
  EXPECT_EQ(context.m_pPlatformSetting.get(), before);
  EXPECT_EQ(context.m_nModifiedFlags, 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(WorkbenchTest, LoadPushesEverySettingInOrderAndNamesThePlatformInTheExperiment) {
  StorePlatform("检测", DetectionPlatform());
  // Left over from before; unlike New, a load puts the bits back to zero.
  context.m_dwPlatformDirty = 0x200;
  LoadCurrent("检测");
  // Follows the fields of DetectionPlatform one by one. The method comes before the background,
  // and the two zone calls carry the number of zones, one each.
  const std::vector<std::string> expected = {
      "SetVideoSize(64,48)",          "SetDetectMethod(2)",         "ResampleBackground(9216)",
      "SetMouseContrast(1)",          "SetCurrentImageWeight(25%)", "SetBinaryMinThresh(40)",
      "SetBinaryMaxThresh(200)",      "SetDetectPosition(1)",       "SetMouseSize(3,40,4,41)",
      "SetDilateErosionParam(2,3,1)", "SetInterestZone(1)",         "SetHiddenZone(1)"};
  EXPECT_EQ(detectorCalls, expected);
  EXPECT_EQ(context.m_dwPlatformDirty, 0u);
  EXPECT_EQ(context.m_nModifiedFlags, kModifiedPlatform);
  EXPECT_EQ(StoredExperimentPlatform(), "检测");
  EXPECT_EQ(sent, kZonesChanged);
  EXPECT_FALSE(host.viewLocked);
}

TEST_F(WorkbenchTest, ABackgroundThatNoLongerFitsTheFrameIsNotPushed) {
  auto p = DetectionPlatform();
  p->Arithmetic = 1;
  StorePlatform("旧背景", std::move(p));
  LoadCurrent("旧背景");
  // Drops the calls made by the load, so that the indexes below count from the push of
  // OnExperimentOpened.
  detectorCalls.clear();
  // The stored picture has 9216 bytes, while a 320 x 240 frame needs 320 * 240 * 3 = 230400.
  context.m_pPlatformSetting->VideoWidth = 320;  // a source of another size was taken
  context.m_pPlatformSetting->VideoHeight = 240;
  life->OnExperimentOpened();
  // Entry 0 is the video size. Contrast follows straight after the method, at the place where
  // ResampleBackground stands when the picture fits.
  EXPECT_EQ(detectorCalls[1], "SetDetectMethod(1)");
  EXPECT_EQ(detectorCalls[2], "SetMouseContrast(1)");
}

TEST_F(WorkbenchTest, AFailedLoadKeepsTheCurrentPlatformAndDetector) {
  host.names = {"甲"};
  life->OnNewPlatform();
  // Both objects are remembered by address, so even a replacement with equal settings would be
  // noticed.
  CPlatformSetting* platform = context.m_pPlatformSetting.get();
  CQuorvex* detector = context.m_pQuorvex.get();
  context.m_nModifiedFlags = 0;
  context.m_dwPlatformDirty = 0x4;
  sent.clear();
  prompt.answers = {IDNO};  // the save question
  host.names = {"不存在"};
  life->OnLoadPlatform();
  EXPECT_EQ(context.m_pPlatformSetting.get(), platform);
  EXPECT_EQ(context.m_pQuorvex.get(), detector);
  EXPECT_EQ(life->GetPlatformName(), "甲");
  EXPECT_EQ(prompt.LastText(), "加载平台不存在失败");
  // A load that succeeds clears the bits, so this value shows that the failed one stopped before
  // that step.
  EXPECT_EQ(context.m_dwPlatformDirty, 0x4u);
  EXPECT_EQ(context.m_nModifiedFlags, 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(WorkbenchTest, SaveOfAnUnchangedStoredPlatformAsksNothing) {
  StorePlatform("甲");
  LoadCurrent("甲");
  prompt.Clear();
  life->OnSavePlatform();
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(WorkbenchTest, SaveUpdatesAChangedPlatformAndAFailedUpdateKeepsTheBits) {
  StorePlatform("甲");
  LoadCurrent("甲");
  prompt.Clear();
  context.m_pPlatformSetting->EndDelay = 90;
  context.m_dwPlatformDirty = 0x40;
  // While the fault is on, the write to the database fails; 0 turns it off again.
  db->InjectWriteFault(1);
  life->OnSavePlatform();
  EXPECT_EQ(prompt.shown[0].text, "是否保存对平台:甲的修改?");
  EXPECT_EQ(prompt.shown[0].caption, "保存平台");
  // The bits must outlive the failure, since they are what makes the second save ask and write
  // again.
  EXPECT_EQ(context.m_dwPlatformDirty, 0x40u);
  // The store still holds 600 while the platform in memory already has 90.
  EXPECT_EQ(context.m_pPlatformStore->LoadPlatform("甲")->EndDelay, 600);
  db->InjectWriteFault(0);
  prompt.Clear();
  life->OnSavePlatform();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"是否保存对平台:甲的修改?", "平台更新成功"}));
  EXPECT_EQ(context.m_dwPlatformDirty, 0u);
  EXPECT_EQ(context.m_pPlatformStore->LoadPlatform("甲")->EndDelay, 90);
  EXPECT_EQ(StoredExperimentPlatform(), "甲");
}

TEST_F(WorkbenchTest, SaveInsertsANewPlatformAndOnlyAStoredOneIsNamedInTheExperiment) {
  host.names = {"新"};
  life->OnNewPlatform();
  context.m_dwPlatformDirty = 0x20;
  prompt.answers = {IDNO};
  // Answered with No: nothing is written, and the platform stays unstored for the next attempts.
  life->OnSavePlatform();
  EXPECT_EQ(prompt.LastText(), "是否保存平台:新?");
  EXPECT_FALSE(context.m_pPlatformStore->PlatformExists("新"));
  db->InjectWriteFault(1);
  // Gets past the question this time, but the insert fails. The experiment must not name a
  // platform that is not in the store, so its name stays empty.
  life->OnSavePlatform();
  EXPECT_FALSE(context.m_pPlatformStore->PlatformExists("新"));
  EXPECT_EQ(context.m_dwPlatformDirty, 0x20u);
  EXPECT_EQ(StoredExperimentPlatform(), "");
  db->InjectWriteFault(0);
  prompt.Clear();
  life->OnSavePlatform();
  EXPECT_EQ(prompt.LastText(), "平台保存成功");
  EXPECT_TRUE(context.m_pPlatformStore->PlatformExists("新"));
  EXPECT_EQ(context.m_dwPlatformDirty, 0u);
  EXPECT_EQ(StoredExperimentPlatform(), "新");
}

TEST_F(WorkbenchTest, SaveAsMovesTheExperimentAndItsTracksToTheNewNameAndUnlocksTheView) {
  StorePlatform("甲");
  LoadCurrent("甲");
  StoreTrackOn("甲");
  // Locks the drawing view and turns off subdivision and the key page. Save As has to undo the
  // view lock, because the platform then goes on under a new name.
  life->OnExperimentLocked();
  EXPECT_TRUE(host.viewLocked);
  EXPECT_FALSE(host.subdivisionEnabled);
  EXPECT_FALSE(host.keyPageEnabled);
  context.m_dwPlatformDirty = 0x1;
  prompt.Clear();
  host.names = {"甲2"};
  life->OnSavePlatformAs();
  EXPECT_EQ(host.asked.back(), "save-as");
  EXPECT_TRUE(context.m_pPlatformStore->PlatformExists("甲2"));
  // The old platform stays in the store: Save As adds a copy and does not rename the row.
  EXPECT_TRUE(context.m_pPlatformStore->PlatformExists("甲"));
  EXPECT_EQ(context.m_pPlatformSetting->GetName(), "甲2");
  EXPECT_EQ(life->GetPlatformName(), "甲2");
  EXPECT_EQ(host.rootName, "甲2");
  EXPECT_EQ(StoredExperimentPlatform(), "甲2");
  // The move has to reach both the manager's answer about used platforms and the name held by the
  // track itself. A track left on 甲 would belong to a platform the experiment no longer uses.
  EXPECT_TRUE(context.m_pTrackManager->IsPlatformUsed("甲2"));
  EXPECT_FALSE(context.m_pTrackManager->IsPlatformUsed("甲"));
  EXPECT_EQ(context.m_pTrackManager->FindTrack("组1-动物 1-1")->GetPlatformName(), "甲2");
  EXPECT_EQ(prompt.LastText(), "平台保存成功");
  EXPECT_EQ(context.m_dwPlatformDirty, 0u);
  EXPECT_FALSE(host.viewLocked);
}

// Save As writes the new name into the stored tracks' rows: not while a test runs.
TEST_F(WorkbenchTest, SaveAsIsRefusedWhileTheAcquisitionRuns) {
  StorePlatform("甲");
  LoadCurrent("甲");
  StoreTrackOn("甲");
  // This flag alone makes the refusal: the same steps without it succeed in the test above.
  context.m_bAcquisitionBusy = true;
  prompt.Clear();
  host.names = {"甲2"};
  life->OnSavePlatformAs();
  EXPECT_EQ(prompt.LastText(), "正在采集分析数据,此时不能另存平台");
  EXPECT_FALSE(context.m_pPlatformStore->PlatformExists("甲2"));
  EXPECT_EQ(context.m_pPlatformSetting->GetName(), "甲");
  // Neither the store nor the track may have changed, so the refusal has to come before the first
  // write.
  EXPECT_EQ(context.m_pTrackManager->FindTrack("组1-动物 1-1")->GetPlatformName(), "甲");
  context.m_bAcquisitionBusy = false;
}

TEST_F(WorkbenchTest, AFailedSaveAsKeepsThePlatformsOldName) {
  StorePlatform("甲");
  LoadCurrent("甲");
  context.m_dwPlatformDirty = 0x1;
  db->InjectWriteFault(1);
  host.names = {"甲2"};
  life->OnSavePlatformAs();
  // After a failed write the platform in memory, the life cycle object and the stored experiment
  // must still agree on 甲. The dirty bit stays as well, so the changes still count as unsaved.
  EXPECT_FALSE(context.m_pPlatformStore->PlatformExists("甲2"));
  EXPECT_EQ(context.m_pPlatformSetting->GetName(), "甲");
  EXPECT_EQ(life->GetPlatformName(), "甲");
  EXPECT_EQ(StoredExperimentPlatform(), "甲");
  EXPECT_EQ(context.m_dwPlatformDirty, 0x1u);
}

TEST_F(WorkbenchTest, DeleteRefusesTheLastStoredPlatformAndIgnoresAnUnstoredOne) {
  StorePlatform("甲");
  LoadCurrent("甲");
  prompt.Clear();
  life->OnDeletePlatform();
  // The general question comes first, and the count of stored platforms is checked only after a
  // Yes.
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "是否从数据库中删除平台:甲?",
                         "当前用户只创建了一个平台,删除该平台之前请继续创建一个新的平台"}));
  EXPECT_TRUE(context.m_pPlatformStore->PlatformExists("甲"));
  ASSERT_TRUE(context.m_pPlatformSetting);

  // With two platforms stored, the rule about the last one no longer applies, so what follows
  // depends only on 未存 not being in the store.
  StorePlatform("乙");
  host.names = {"未存"};
  life->OnNewPlatform();
  prompt.Clear();
  sent.clear();
  life->OnDeletePlatform();
  // The question is still asked, but the Yes has no effect: no success text, no message to the
  // pages, and the experiment keeps its stored name.
  EXPECT_EQ(Texts(), std::vector<std::string>{"是否从数据库中删除平台:未存?"});
  EXPECT_TRUE(context.m_pPlatformSetting);
  EXPECT_EQ(StoredExperimentPlatform(), "甲");
  EXPECT_TRUE(sent.empty());
}

TEST_F(WorkbenchTest, DeleteWithStoredTracksAsksAndNoChangesNothing) {
  StorePlatform("甲");
  StorePlatform("乙");
  LoadCurrent("乙");
  StoreTrackOn("乙");
  prompt.Clear();
  // Yes to the delete, No to losing the tracks. The second question is the last point at which
  // nothing has been written yet.
  prompt.answers = {IDYES, IDNO};
  life->OnDeletePlatform();
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].text,
            "该平台下已经保存了实验记录,删除平台, 其对应的实验记录也将删除,是否继续删除"
            "(删除前请备份数据库.mdb文件, 删除后请重启软件使其生效)? ");
  EXPECT_TRUE(context.m_pPlatformStore->PlatformExists("乙"));
  EXPECT_EQ(StoredExperimentPlatform(), "乙");
  EXPECT_TRUE(context.m_pPlatformSetting);
}

TEST_F(WorkbenchTest, DeleteNamesTheFirstOtherPlatformOnlyOnceTheDeleteSucceeded) {
  StorePlatform("甲");
  StorePlatform("乙");
  StorePlatform("丙");
  LoadCurrent("乙");
  // The first attempt fails in the database. Had the experiment been given its next platform
  // before the delete, it would now name 甲 while 乙 is still stored.
  db->InjectWriteFault(1);
  life->OnDeletePlatform();
  EXPECT_TRUE(context.m_pPlatformStore->PlatformExists("乙"));
  EXPECT_EQ(StoredExperimentPlatform(), "乙");
  ASSERT_TRUE(context.m_pPlatformSetting);
  db->InjectWriteFault(0);
  prompt.Clear();
  sent.clear();
  life->OnDeletePlatform();
  EXPECT_FALSE(context.m_pPlatformStore->PlatformExists("乙"));
  // 甲 and 丙 remain, and the first of them is named. It is not loaded: the context ends up without
  // a platform, a detector or a tree.
  EXPECT_EQ(StoredExperimentPlatform(), "甲");
  EXPECT_FALSE(context.m_pPlatformSetting);
  EXPECT_FALSE(context.m_pQuorvex);
  EXPECT_FALSE(host.hasTree);
  EXPECT_EQ(prompt.LastText(), "删除平台成功");
  EXPECT_EQ(sent, kZonesChanged);
}

TEST_F(WorkbenchTest, AnOpenedExperimentGetsANewDetectorWithItsPlatformsSettings) {
  // The platform is put straight into the context, as opening an experiment leaves it;
  // OnExperimentOpened only adds the detector, the tree and the message.
  context.m_pPlatformSetting = DetectionPlatform();
  context.m_pPlatformSetting->SetName("打开的");
  context.m_nExperimentMode = kExperimentOpened;
  life->OnExperimentOpened();
  ASSERT_TRUE(context.m_pQuorvex);
  EXPECT_EQ(life->GetPlatformName(), "打开的");
  // First and last call of the full push. The middle part is compared in the load test.
  EXPECT_EQ(detectorCalls.front(), "SetVideoSize(64,48)");
  EXPECT_EQ(detectorCalls.back(), "SetHiddenZone(1)");
  EXPECT_EQ(host.builds, 1);
  EXPECT_EQ(sent, (std::vector<SentMessage>{{"results", WM_DESIGN_LISTS_CHANGED, -1, 0}}));
  // And the opened experiment's platform cannot be replaced.
  life->OnLoadPlatform();
  EXPECT_EQ(prompt.LastText(), "打开实验时, 不能加载平台");
}

}  // namespace
}  // namespace kestrova::test
