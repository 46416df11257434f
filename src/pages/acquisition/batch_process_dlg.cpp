/*
 * Pairs each track of the experiment with a video file and writes the pairs into the tracks. The
 * constructor fills the track list; OnBrowse finds the videos of a folder and lists them only when
 * their number equals the number of tracks. The move buttons then reorder the video list, and
 * OnStartBatch checks the counts again, asks before tested tracks are replaced, calls AssignVideos
 * and accepts. The row number is the pairing, and the text in the two lists is what AssignVideos
 * reads.
 */
#include "pages/acquisition/batch_process_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "core/model/track_record.h"
#include "core/platform/prompt.h"
#include "core/testrun/batch_texts.h"
#include "core/testrun/video_finder.h"
#include "core/tracks/track_manager.h"
#include "pages/acquisition/acquisition_dialog_icons.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

namespace {

QTableWidget* MakeList(const char* title, int width, QWidget* parent) {
  auto* list = new QTableWidget(0, 1, parent);
  list->setHorizontalHeaderLabels({QString::fromUtf8(title)});
  list->setColumnWidth(0, width);
  list->horizontalHeader()->setStretchLastSection(true);
  list->verticalHeader()->hide();
  list->setShowGrid(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells must stay read-only: their text is read back later as track names and file paths.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list is at least 24 pixels wider than its column, so 121 gives 145 and 637 gives 661.
  list->setMinimumWidth(width + 24);
  list->setMinimumHeight(260);
  return list;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

// The 40 x 40 pictures of the move buttons: a white arrow on a blue tile.
QImage MovePicture(bool up) {
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(45, 106, 231));
  p.drawRoundedRect(QRectF(1, 1, 38, 38), 5, 5);
  p.setBrush(Qt::white);
  // Pointing up, the head runs from y 8 to 20 and the shaft from 19 to 32; pointing down, the
  // shaft runs from 8 to 21 and the head from 20 to 32. The overlap of one pixel leaves no gap
  // between them.
  const qreal tip = up ? 8 : 32, base = 20;
  const QPointF head[3] = {{20, tip}, {32, base}, {8, base}};
  p.drawPolygon(head, 3);
  p.drawRect(up ? QRectF(15, 19, 10, 13) : QRectF(15, 8, 10, 13));
  return image;
}

}  // namespace

// The track manager and the prompt are used again by the button handlers, so both must outlive the
// dialog.
CBatchProcessDlg::CBatchProcessDlg(CTrackManager& tracks, IPrompt& prompt, std::string userFolder,
                                   QWidget* parent)
    : QDialog(parent), m_tracks(tracks), m_prompt(prompt), m_strUserFolder(std::move(userFolder)) {
  setWindowTitle(QString::fromUtf8("批处理设置"));
  setWindowIcon(CAcquisitionDialogIcons::Icon(CAcquisitionDialogIcons::kBatchProcess));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  m_pFolder = new QLineEdit(this);
  m_pFolder->setReadOnly(true);
  auto* browse = new CShadeButton(QString::fromUtf8("浏览"), this);
  top->addWidget(m_pFolder, 1);
  top->addWidget(browse);
  layout->addLayout(top);

  auto* lists = new QHBoxLayout;
  m_pTracks = MakeList("轨迹名称", 121, this);
  m_pVideos = MakeList("录像文件", 637, this);
  lists->addWidget(m_pTracks);
  lists->addWidget(m_pVideos, 1);
  auto* moves = new QVBoxLayout;
  // Bitmap buttons: the picture is the whole face.
  m_pUp = new CHoverButton(this);
  m_pDown = new CHoverButton(this);
  auto* up = m_pUp;
  auto* down = m_pDown;
  up->SetIcon(MovePicture(true));
  down->SetIcon(MovePicture(false));
  for (CHoverButton* b : {up, down}) b->setFixedSize(44, 44);
  up->setToolTip(QString::fromUtf8("上移"));
  down->setToolTip(QString::fromUtf8("下移"));
  moves->addStretch();
  moves->addWidget(up);
  moves->addWidget(down);
  moves->addStretch();
  lists->addLayout(moves);
  layout->addLayout(lists);

  auto* bottom = new QHBoxLayout;
  m_pStart = new CShadeButton(QString::fromUtf8("开始批处理"), this);
  // Stays disabled until OnBrowse has found one video for each track.
  m_pStart->setEnabled(false);
  auto* cancel = new CShadeButton(QString::fromUtf8("取消"), this);
  bottom->addStretch();
  bottom->addWidget(m_pStart);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);
  // The list needs one common type; the cast is valid because m_pStart was made as a CShadeButton
  // just above.
  for (auto* b : {browse, static_cast<CShadeButton*>(m_pStart), cancel}) {
    b->SetStandardShade();
    b->setMinimumSize(96, 28);
  }

  // The keys follow the steps: 浏览 first, then 开始批处理 once paired.
  browse->setFocus();
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
  connect(down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
  connect(m_pStart, &QPushButton::clicked, this, [this] { OnStartBatch(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The tracks are listed once, in the manager's order, and this list is never reordered; only the
  // videos move.
  for (const std::string& name : m_tracks.GetAllTrackNames()) {
    const int row = m_pTracks->rowCount();
    m_pTracks->insertRow(row);
    m_pTracks->setItem(row, 0, new QTableWidgetItem(Text(name)));
  }
}

void CBatchProcessDlg::ShowMismatch() {
  m_prompt.MessageBox(
      BatchMismatchText(m_tracks.GetTrackCount(), m_strFolder, static_cast<int>(m_videos.size())),
      "警告", MB_OK | MB_ICONWARNING);
}

std::string CBatchProcessDlg::StartFolder() const {
  // Recordings are made below the user's Video folder.
  const std::filesystem::path video = std::filesystem::path(m_strUserFolder) / "Video";
  // With ec, a path that cannot be examined counts as no directory, and browsing starts in the
  // user folder.
  std::error_code ec;
  return std::filesystem::is_directory(video, ec) ? video.string() : m_strUserFolder;
}

void CBatchProcessDlg::OnBrowse() {
  const std::string folder =
      m_prompt.BrowseForFolder("请选择你批处理录像文件夹目录:", StartFolder());
  // A cancelled browse keeps the previous folder, videos and order.
  if (folder.empty()) return;
  m_strFolder = folder;
  m_pFolder->setText(Text(folder));
  // Rows of an earlier folder must go first, since the new ones are appended.
  m_pVideos->setRowCount(0);
  m_videos = FindVideos(folder);
  if (m_videos.empty()) return;
  // On a mismatch the video list stays empty, while m_videos keeps what was found so that the
  // message can give the count.
  if (static_cast<int>(m_videos.size()) != m_tracks.GetTrackCount()) {
    m_pStart->setEnabled(false);
    ShowMismatch();
    return;
  }
  for (const std::string& v : m_videos) {
    const int row = m_pVideos->rowCount();
    m_pVideos->insertRow(row);
    m_pVideos->setItem(row, 0, new QTableWidgetItem(Text(v)));
  }
  // A selected row lets the move buttons work at once; without a selection they do nothing.
  m_pVideos->selectRow(0);
  m_prompt.MessageBox("实验轨迹与录像的匹配关系如下列表所示,用户可根据实际情况进行调节", "提示",
                      MB_OK | MB_ICONINFORMATION);
  m_pStart->setEnabled(true);
  m_pStart->setDefault(true);
  m_pStart->setFocus();
}

// Swaps the selected video with its neighbour, by being -1 for up and 1 for down. With A, B, C and
// row 2 selected, -1 gives A, C, B and selects row 1, so a further click moves C on to row 0; one
// more would give row -1 and is ignored. Only the cell texts change: m_videos keeps the order in
// which the files were found.
void CBatchProcessDlg::MoveSelected(int by) {
  const QList<QTableWidgetItem*> selected = m_pVideos->selectedItems();
  if (selected.isEmpty()) return;
  const int row = selected.front()->row();
  const int other = row + by;
  if (other < 0 || other >= m_pVideos->rowCount()) return;
  QTableWidgetItem* a = m_pVideos->item(row, 0);
  QTableWidgetItem* b = m_pVideos->item(other, 0);
  const QString text = a->text();
  a->setText(b->text());
  b->setText(text);
  m_pVideos->selectRow(other);
  m_pVideos->setCurrentCell(other, 0);
}

void CBatchProcessDlg::OnMoveUp() { MoveSelected(-1); }
void CBatchProcessDlg::OnMoveDown() { MoveSelected(1); }

void CBatchProcessDlg::OnStartBatch() {
  // Counts the rows on show, which are what gets paired. The test for 0 also refuses an experiment
  // without tracks, where 0 equals 0.
  if (m_pVideos->rowCount() != m_tracks.GetTrackCount() || m_pVideos->rowCount() == 0) {
    ShowMismatch();
    reject();
    return;
  }
  // Manual events cannot be made again from a video: replacing them is asked
  // once; No leaves the dialog open and every track as it was.
  if (const int tested = CountTestedTracks(m_tracks); tested > 0) {
    // Returning here, before AssignVideos, is what leaves the tracks unchanged.
    if (m_prompt.MessageBox(BatchReplaceQuestion(tested), "批处理录像",
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
  }
  // Done before accept(), so the tracks already have their new sources when exec() returns.
  AssignVideos();
  accept();
}

void CBatchProcessDlg::AssignVideos() {
  // Bounded by both lists, so item() is not asked for a row that one of them lacks.
  for (int i = 0; i < m_pVideos->rowCount() && i < m_pTracks->rowCount(); ++i) {
    // Looked up by the name in the row, so the pairing does not depend on the manager's current
    // order. A name no longer found is skipped together with its video, and the later pairs do not
    // shift.
    CTrackRecord* track = m_tracks.FindTrack(m_pTracks->item(i, 0)->text().toStdString());
    if (track == nullptr) continue;
    track->VideoSourceType = 1;
    track->SetVideoSourcePath(m_pVideos->item(i, 0)->text().toStdString());
  }
}

}  // namespace kestrova
