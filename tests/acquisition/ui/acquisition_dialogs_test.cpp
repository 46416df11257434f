// The batch settings dialog and the animal attribute editor, driven offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "acquisition/ui/acquisition_dialog_icons.h"
#include "acquisition/ui/add_track_dlg.h"
#include "acquisition/ui/animal_info_list.h"
#include "acquisition/ui/batch_process_dlg.h"
#include "acquisition/ui/batch_process_progress_dlg.h"
#include "acquisition/ui/edit_animal_field_dlg.h"
#include "model/animal_field.h"
#include "model/animal_info_text.h"
#include "model/ini_file.h"
#include "tracks/track_store_fixture.h"

namespace kestrova::test {
namespace {

// Adds a folder of pretend recordings to the track store fixture, for the tests that pair videos
// with tracks.
class BatchDialogTest : public TrackStoreTest {
 protected:
  // Each file holds a single byte, so only names and number matter, not video content.
  // MakeVideos(3) writes v0.avi, v1.avi and v2.avi.
  void MakeVideos(int n) {
    videoDir = dir.path() / "videos";
    std::filesystem::create_directories(videoDir);
    for (int i = 0; i < n; ++i) std::ofstream(videoDir / ("v" + std::to_string(i) + ".avi")) << "x";
  }
  std::filesystem::path videoDir;
};

// Three tracks meet three videos; the test then reorders the videos and checks that each track is
// given the path in its own row.
TEST_F(BatchDialogTest, PairsVideosWithTracksRowByRow) {
  AddTrack("组-动物 1", 1);
  AddTrack("组-动物 1", 2);
  AddTrack("组-动物 2", 1);
  MakeVideos(3);
  CBatchProcessDlg dlg(*manager, prompt, dir.path().string());
  ASSERT_EQ(dlg.TrackList()->rowCount(), 3);
  // Tracks alone are not enough: the button stays off until a folder with a matching number of
  // videos has been chosen.
  EXPECT_FALSE(dlg.StartButton()->isEnabled());

  prompt.paths = {videoDir.string()};
  dlg.OnBrowse();
  ASSERT_EQ(dlg.VideoList()->rowCount(), 3);
  EXPECT_EQ(prompt.shown.back().caption, "OK");
  EXPECT_TRUE(dlg.StartButton()->isEnabled());

  // Row 0 cannot go up; moved down it swaps with row 1 and stays selected.
  auto text = [&](int r) { return dlg.VideoList()->item(r, 0)->text().toStdString(); };
  // The test selects no row before the first move, so it also relies on the first row being
  // selected once the folder is loaded.
  const std::string v0 = text(0), v1 = text(1);
  dlg.OnMoveUp();
  EXPECT_EQ(text(0), v0);
  dlg.OnMoveDown();
  EXPECT_EQ(text(0), v1);
  EXPECT_EQ(text(1), v0);
  EXPECT_EQ(dlg.VideoList()->selectedItems().front()->row(), 1);
  // The other end of the list: the last row cannot go down, and its text has to stay in place.
  dlg.VideoList()->selectRow(2);
  const std::string last = text(2);
  dlg.OnMoveDown();
  EXPECT_EQ(text(2), last);

  dlg.OnStartBatch();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // By now the first two videos have changed places, so comparing with text(r) shows that the
  // tracks get the order on screen and not the order of loading.
  for (int r = 0; r < 3; ++r) {
    const CTrackRecord* t = manager->FindTrack(dlg.TrackList()->item(r, 0)->text().toStdString());
    EXPECT_EQ(t->VideoSourceType, 1);
    EXPECT_EQ(t->GetVideoSourcePath(), text(r));
  }
}

// Two tracks against one video: the dialog warns, leaves the video list empty and keeps the start
// button off.
TEST_F(BatchDialogTest, MismatchAndEmptyFolders) {
  AddTrack("组-动物 1", 1);
  AddTrack("组-动物 1", 2);
  MakeVideos(1);
  CBatchProcessDlg dlg(*manager, prompt, dir.path().string());
  prompt.paths = {videoDir.string()};
  dlg.OnBrowse();
  EXPECT_EQ(prompt.LastText(), "当前实验下有轨迹2个, 目录:" + videoDir.string() +
                                   "下共有录像1个 两者不匹配,请创建1个轨迹");
  EXPECT_EQ(prompt.shown.back().caption, "WARN");
  EXPECT_FALSE(dlg.StartButton()->isEnabled());
  EXPECT_EQ(dlg.VideoList()->rowCount(), 0);

  // The number of messages so far; an empty folder and a cancelled choice must both leave it as it
  // is.
  const std::size_t shown = prompt.shown.size();
  std::filesystem::create_directories(dir.path() / "empty");
  prompt.paths = {(dir.path() / "empty").string()};
  dlg.OnBrowse();
  EXPECT_EQ(prompt.shown.size(), shown) << "no videos at all: nothing happens";
  // The one scripted path was used up by the browse before, so this one gets no folder.
  dlg.OnBrowse();  // cancelled
  EXPECT_EQ(prompt.shown.size(), shown);
}

// An edited value becomes the animal's and the design is stored at once; a
// numeric row takes digits only.
TEST_F(TrackStoreTest, EditAnimalFieldStoresTheDesign) {
  platform->AddAnimalField("性别", CAnimalField::kText, "", "");
  platform->AddAnimalField("体重", CAnimalField::kNumeric, "g", "");
  // The values follow the order in which the fields were added: the first is the text field, the
  // second the numeric one.
  ASSERT_TRUE(design.SetGroup(0, "组", 1, {"雄", "20"}));
  Animal* animal = nullptr;
  ASSERT_TRUE(design.FindAnimal("组-动物 1", animal));
  CEditAnimalFieldDlg dlg(*animal, *platform, experiment.get(), design);
  dlg.show();
  CAnimalInfoList* list = dlg.List();
  ASSERT_EQ(list->rowCount(), 2);
  // The unit is shown in brackets after the field name. Column 1 holds names and column 2 the
  // values.
  EXPECT_EQ(list->item(1, 1)->text().toStdString(), "体重(g)");
  EXPECT_EQ(list->item(0, 2)->text().toStdString(), "雄");
  EXPECT_FALSE(list->BeginEdit(0, 1)) << "names are not edited";

  ASSERT_TRUE(list->BeginEdit(1, 2));
  list->Editor()->clear();
  // Typed key by key so that the editor's filter sees each character: the x is dropped and 3x5
  // leaves 35.
  QTest::keyClicks(list->Editor(), "3x5");
  EXPECT_EQ(list->Editor()->text().toStdString(), "35");
  list->EndEdit();
  EXPECT_EQ(animal->GetFieldValues(), (std::vector<std::string>{"雄", "35"}));
  EXPECT_TRUE(animal->IsEdited());

  // Reads the database row itself. The test calls no save, so a changed blob shows that ending the
  // edit stored the design.
  CStatement s = db->Prepare("SELECT AnimalInfo FROM ExperimentResult WHERE id = ?1");
  s.BindInt(1, experiment->GetId());
  ASSERT_EQ(s.Next(), CStatement::Step::Row);
  const auto blob = s.GetBlob(0);
  // A second design parsed from the stored text, separate from the one in memory, so the final
  // comparison cannot pass on the edited object alone.
  std::unique_ptr<CExperimentDesign> stored;
  ASSERT_TRUE(ReadAnimalInfo(
      CIniFile::FromText(std::string(reinterpret_cast<const char*>(blob.data()), blob.size())),
      stored));
  ASSERT_TRUE(stored);
  Animal* read = nullptr;
  ASSERT_TRUE(stored->FindAnimal("组-动物 1", read));
  EXPECT_EQ(read->GetFieldValues(), (std::vector<std::string>{"雄", "35"}));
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
  for (const auto& [dialog, id] : dialogs) {
    SCOPED_TRACE(id);
    ASSERT_FALSE(dialog->windowIcon().isNull());
    // Brought to one size and format first, because QImage counts images of different formats as
    // unequal.
    const QImage shown =
        dialog->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, CAcquisitionDialogIcons::Picture(id));
    // Each picture is compared with those before it, which covers every pair of dialogs once.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), shown), seen.end());
    seen.push_back(shown);
  }
}

}  // namespace
}  // namespace kestrova::test
