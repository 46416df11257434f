// The batch settings dialog and the animal attribute editor, driven offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/model/animal_field.h"
#include "core/model/animal_info_text.h"
#include "core/model/ini_file.h"
#include "core/testrun/batch_texts.h"
#include "core/tracks/track_store_fixture.h"
#include "pages/acquisition/acquisition_dialog_icons.h"
#include "pages/acquisition/add_track_dlg.h"
#include "pages/acquisition/animal_info_list.h"
#include "pages/acquisition/batch_process_dlg.h"
#include "pages/acquisition/batch_process_progress_dlg.h"
#include "pages/acquisition/edit_animal_field_dlg.h"
#include "widgets/controls/hover_button.h"

namespace kestrova::test {
namespace {

class BatchDialogTest : public TrackStoreTest {
 protected:
  // Writes v0.avi to v(n-1).avi with a single byte each. The dialog pairs files without playing
  // them, so no real video is needed.
  void MakeVideos(int n) {
    videoDir = dir.path() / "videos";
    std::filesystem::create_directories(videoDir);
    for (int i = 0; i < n; ++i) std::ofstream(videoDir / ("v" + std::to_string(i) + ".avi")) << "x";
  }
  std::filesystem::path videoDir;
};

// Goes through the dialog as a user would: choose a folder, reorder the videos, start. The pairing
// is by row, so moving a video changes the track that receives it.
TEST_F(BatchDialogTest, PairsVideosWithTracksRowByRow) {
  AddTrack("组-动物 1", 1);
  AddTrack("组-动物 1", 2);
  AddTrack("组-动物 2", 1);
  MakeVideos(3);
  CBatchProcessDlg dlg(*manager, prompt, dir.path().string());
  ASSERT_EQ(dlg.TrackList()->rowCount(), 3);
  // Three tracks and no videos yet; the start stays locked until the two lists have the same
  // length.
  EXPECT_FALSE(dlg.StartButton()->isEnabled());

  // The scripted prompt hands out these paths as the answers of the folder browser, one for each
  // time it opens.
  prompt.paths = {videoDir.string()};
  dlg.OnBrowse();
  ASSERT_EQ(dlg.VideoList()->rowCount(), 3);
  EXPECT_EQ(prompt.shown.back().caption, "提示");
  EXPECT_TRUE(dlg.StartButton()->isEnabled());
  // The move buttons show their pictures.
  for (CHoverButton* b : {dlg.UpButton(), dlg.DownButton()}) {
    EXPECT_EQ(b->InIcon().size(), QSize(40, 40));
    EXPECT_TRUE(b->text().isEmpty());
  }
  EXPECT_NE(dlg.UpButton()->InIcon(), dlg.DownButton()->InIcon());

  // Row 0 cannot go up; moved down it swaps with row 1 and stays selected.
  auto text = [&](int r) { return dlg.VideoList()->item(r, 0)->text().toStdString(); };
  // The starting order is read from the list, not assumed, so the test does not depend on how the
  // folder is sorted.
  const std::string v0 = text(0), v1 = text(1);
  dlg.OnMoveUp();
  EXPECT_EQ(text(0), v0);
  dlg.OnMoveDown();
  EXPECT_EQ(text(0), v1);
  EXPECT_EQ(text(1), v0);
  EXPECT_EQ(dlg.VideoList()->selectedItems().front()->row(), 1);
  // The last row is the opposite edge: moving it down must leave it where it is.
  dlg.VideoList()->selectRow(2);
  const std::string last = text(2);
  dlg.OnMoveDown();
  EXPECT_EQ(text(2), last);

  dlg.OnStartBatch();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Row 0 now holds the video that was in row 1, so this also shows that the order on the screen
  // is what gets stored.
  for (int r = 0; r < 3; ++r) {
    const CTrackRecord* t = manager->FindTrack(dlg.TrackList()->item(r, 0)->text().toStdString());
    EXPECT_EQ(t->VideoSourceType, 1);
    EXPECT_EQ(t->GetVideoSourcePath(), text(r));
  }
}

// Two tracks against one video: the message asks for 2 - 1 = 1 more recording, and the video list
// stays empty so that no partial pairing can be started.
TEST_F(BatchDialogTest, MismatchAndEmptyFolders) {
  AddTrack("组-动物 1", 1);
  AddTrack("组-动物 1", 2);
  MakeVideos(1);
  CBatchProcessDlg dlg(*manager, prompt, dir.path().string());
  prompt.paths = {videoDir.string()};
  dlg.OnBrowse();
  EXPECT_EQ(prompt.LastText(), "当前实验下有轨迹2个, 目录:" + videoDir.string() +
                                   "下共有录像1个 两者不匹配,请在该目录下再放入1个录像");
  EXPECT_EQ(prompt.shown.back().caption, "警告");
  EXPECT_FALSE(dlg.StartButton()->isEnabled());
  EXPECT_EQ(dlg.VideoList()->rowCount(), 0);

  // The count is remembered because the mismatch message is already on record; the next two calls
  // must add nothing to it.
  const std::size_t shown = prompt.shown.size();
  std::filesystem::create_directories(dir.path() / "empty");
  prompt.paths = {(dir.path() / "empty").string()};
  dlg.OnBrowse();
  EXPECT_EQ(prompt.shown.size(), shown) << "no videos at all: nothing happens";
  dlg.OnBrowse();  // cancelled
  EXPECT_EQ(prompt.shown.size(), shown);
}

// The count message names what is missing, tracks or videos.
TEST(BatchTexts, MismatchNamesWhatIsMissing) {
  // With more tracks than videos the difference is asked for in recordings, 6 - 4 = 2. The other
  // way round it is asked for in tracks, 5 - 2 = 3.
  EXPECT_EQ(BatchMismatchText(6, "/v", 4),
            "当前实验下有轨迹6个, 目录:/v下共有录像4个 两者不匹配,请在该目录下再放入2个录像");
  EXPECT_EQ(BatchMismatchText(2, "/v", 5),
            "当前实验下有轨迹2个, 目录:/v下共有录像5个 两者不匹配,请再创建3个轨迹");
}

// Tracks that hold a test are replaced only after one question naming how
// many; No leaves the dialog open and every track's source as it was. The
// folder browser starts in the user's Video folder.
TEST_F(BatchDialogTest, ReplacingStoredTestsIsAskedOnce) {
  CTrackRecord& a = AddTrack("组-动物 1", 1);
  CTrackRecord& b = AddTrack("组-动物 1", 2);
  AddTrack("组-动物 2", 1);
  // Two of the three tracks hold a test, so the question has to say 2 and not the number of all
  // tracks.
  a.HasData = b.HasData = true;
  a.SetVideoSourcePath("/old/a.avi");
  MakeVideos(3);
  const std::filesystem::path user = dir.path() / "user";
  CBatchProcessDlg dlg(*manager, prompt, user.string());
  prompt.paths = {videoDir.string()};
  dlg.OnBrowse();
  EXPECT_EQ(prompt.browseFolders.back(), user.string()) << "no Video folder yet";
  // The Video folder appears while the dialog is already open, so the starting folder must be
  // worked out at each browse and not once in the constructor.
  std::filesystem::create_directories(user / "Video");
  prompt.paths = {videoDir.string()};
  dlg.OnBrowse();
  EXPECT_EQ(prompt.browseFolders.back(), (user / "Video").string());

  // A dialog's result reads as rejected before it has ended too, so the finished signals are
  // counted to tell an open dialog from a closed one.
  int ended = 0;
  QObject::connect(&dlg, &QDialog::finished, [&] { ++ended; });
  prompt.Clear();
  prompt.answers = {IDNO};
  dlg.OnStartBatch();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, BatchReplaceQuestion(2));
  EXPECT_NE(prompt.shown[0].text.find("已有2个轨迹"), std::string::npos);
  // The low four bits of a message box type hold the buttons; the mask leaves the icon out of the
  // comparison.
  EXPECT_EQ(prompt.shown[0].type & 0xF, MB_YESNO);
  EXPECT_EQ(ended, 0) << "the dialog stays open";
  EXPECT_EQ(a.GetVideoSourcePath(), "/old/a.avi");

  prompt.answers = {IDYES};
  dlg.OnStartBatch();
  // One question from the start answered with No and one from this start.
  EXPECT_EQ(prompt.shown.size(), 2u) << "asked once per start";
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_NE(a.GetVideoSourcePath(), "/old/a.avi");
}

// An edited value becomes the animal's and the design is stored at once; a
// numeric row takes a decimal number and says so when it refuses a character.
TEST_F(TrackStoreTest, EditAnimalFieldStoresTheDesign) {
  // The order in which the fields are added is the order of an animal's values, so "雄" belongs to
  // the first and "20" to the second.
  platform->AddAnimalField("性别", CAnimalField::kText, "", "");
  platform->AddAnimalField("体重", CAnimalField::kNumeric, "g", "");
  ASSERT_TRUE(design.SetGroup(0, "组", 1, {"雄", "20"}));
  Animal* animal = nullptr;
  ASSERT_TRUE(design.FindAnimal("组-动物 1", animal));
  CEditAnimalFieldDlg dlg(*animal, *platform, experiment.get(), design);
  dlg.show();
  CAnimalInfoList* list = dlg.List();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->item(1, 1)->text().toStdString(), "体重(g)");
  EXPECT_EQ(list->item(0, 2)->text().toStdString(), "雄");
  // Column 1 holds the field's name with its unit and column 2 the value; only the latter opens an
  // editor here.
  EXPECT_FALSE(list->BeginEdit(0, 1)) << "names are not edited";

  ASSERT_TRUE(list->BeginEdit(1, 2));
  list->Editor()->clear();
  QTest::keyClicks(list->Editor(), "25.3");
  EXPECT_TRUE(list->RefusalText().isEmpty());
  // After "25.3" the letter is refused, the second decimal point is refused as well, and the 5 is
  // taken, which gives 25.35.
  QTest::keyClicks(list->Editor(), "x.5");
  EXPECT_EQ(list->Editor()->text().toStdString(), "25.35");
  EXPECT_FALSE(list->RefusalText().isEmpty());
  list->EndEdit();
  EXPECT_EQ(animal->GetFieldValues(), (std::vector<std::string>{"雄", "25.35"}));
  EXPECT_TRUE(animal->IsEdited());

  // Reads the row directly and parses the stored text into a second design, so the comparison does
  // not rest on the object that was just edited.
  CStatement s = db->Prepare("SELECT AnimalInfo FROM ExperimentResult WHERE id = ?1");
  s.BindInt(1, experiment->GetId());
  ASSERT_EQ(s.Next(), CStatement::Step::Row);
  const auto blob = s.GetBlob(0);
  std::unique_ptr<CExperimentDesign> stored;
  ASSERT_TRUE(ReadAnimalInfo(
      CIniFile::FromText(std::string(reinterpret_cast<const char*>(blob.data()), blob.size())),
      stored));
  ASSERT_TRUE(stored);
  Animal* read = nullptr;
  ASSERT_TRUE(stored->FindAnimal("组-动物 1", read));
  EXPECT_EQ(read->GetFieldValues(), (std::vector<std::string>{"雄", "25.35"}));
}

// Each of the page's dialogs shows its own big icon, drawn by the program.
TEST_F(TrackStoreTest, TheDialogsShowTheirOwnIcons) {
  Animal animal("组-动物 1", {});
  CAddTrackDlg add("组-动物 1-1");
  CEditAnimalFieldDlg edit(animal, *platform, experiment.get(), design);
  CBatchProcessDlg batch(*manager, prompt, dir.path().string());
  CBatchProcessProgressDlg progress(3, prompt);
  const std::pair<QWidget*, int> dialogs[] = {
      {&add, CAcquisitionDialogIcons::kAddTrack},
      {&edit, CAcquisitionDialogIcons::kEditAnimalField},
      {&batch, CAcquisitionDialogIcons::kBatchProcess},
      {&progress, CAcquisitionDialogIcons::kBatchProgress},
  };
  std::vector<QImage> seen;
  // Each icon must equal the picture drawn for its id and differ from those before it. The second
  // check would catch two ids that share one drawing.
  for (const auto& [dialog, id] : dialogs) {
    SCOPED_TRACE(id);
    ASSERT_FALSE(dialog->windowIcon().isNull());
    // Comparing images also compares their pixel formats, and a pixmap may come back in another
    // one, so the image is converted first.
    const QImage shown =
        dialog->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, CAcquisitionDialogIcons::Picture(id));
    EXPECT_EQ(std::find(seen.begin(), seen.end(), shown), seen.end());
    seen.push_back(shown);
  }
}

}  // namespace
}  // namespace kestrova::test
