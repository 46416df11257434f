/*
 * Pairs the tracks of the current experiment with the video files of a chosen folder, row by row,
 * and writes the pairs to the track records on start. The constructor fills the track list;
 * browsing fills the video list only when both counts agree, and only then enables the start
 * button. Moving a video changes just the texts in the table, so the table, not m_videos, holds
 * the final order. Cancelling leaves the track records untouched.
 */
#include "acquisition/ui/batch_process_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "acquisition/ui/acquisition_dialog_icons.h"
#include "controls/shade_button.h"
#include "model/track_record.h"
#include "platform/prompt.h"
#include "testrun/video_finder.h"
#include "tracks/track_manager.h"

namespace kestrova {

namespace {

// The single-row selection matters to MoveSelected, which takes the first selected item as the row
// to move.
QTableWidget* MakeList(const char* title, int width, QWidget* parent) {
  auto* list = new QTableWidget(0, 1, parent);
  list->setHorizontalHeaderLabels({QString::fromUtf8(title)});
  list->setColumnWidth(0, width);
  list->horizontalHeader()->setStretchLastSection(true);
  list->verticalHeader()->hide();
  list->setShowGrid(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setMinimumWidth(width + 24);
  list->setMinimumHeight(260);
  return list;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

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
  auto* up = new CShadeButton(this);
  auto* down = new CShadeButton(this);
  up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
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
  m_pStart->setEnabled(false);
  auto* cancel = new CShadeButton(QString::fromUtf8("取消"), this);
  bottom->addStretch();
  bottom->addWidget(m_pStart);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);
  // The cast gives the braced list one element type, which auto needs to deduce it.
  for (auto* b : {browse, up, down, static_cast<CShadeButton*>(m_pStart), cancel}) {
    b->SetStandardShade();
    // The arrow buttons have no text and get a width of 32; the captioned ones get 96.
    b->setMinimumSize(b->text().isEmpty() ? 32 : 96, 28);
  }

  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
  connect(down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
  connect(m_pStart, &QPushButton::clicked, this, [this] { OnStartBatch(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Row i of this list is matched with row i of the video list, so the order of GetAllTrackNames
  // decides the first pairing.
  for (const std::string& name : m_tracks.GetAllTrackNames()) {
    const int row = m_pTracks->rowCount();
    m_pTracks->insertRow(row);
    m_pTracks->setItem(row, 0, new QTableWidgetItem(Text(name)));
  }
}

// Counts m_videos, the result of the last folder search, rather than the rows shown: after a
// mismatch the table is empty while m_videos still holds the files.
void CBatchProcessDlg::ShowMismatch() {
  const int tracks = m_tracks.GetTrackCount();
  const int videos = static_cast<int>(m_videos.size());
  m_prompt.MessageBox("当前实验下有轨迹" + std::to_string(tracks) + "个, 目录:" + m_strFolder +
                          "下共有录像" + std::to_string(videos) + "个 两者不匹配,请创建" +
                          std::to_string(videos) + "个轨迹",
                      "WARN", MB_OK | MB_ICONWARNING);
}

void CBatchProcessDlg::OnBrowse() {
  const std::string folder = m_prompt.BrowseForFolder("请选择你批处理录像文件夹目录:");
  // An empty path changes nothing: the earlier folder, list and button state stay.
  if (folder.empty()) return;
  m_strFolder = folder;
  m_pFolder->setText(Text(folder));
  // The old rows go before the search, so a folder whose videos do not fit never shows the list of
  // the folder before it.
  m_pVideos->setRowCount(0);
  m_videos = FindVideos(folder);
  if (m_videos.empty()) return;
  // Each track needs one video. With 8 tracks and 7 files the list stays empty and the start
  // button is disabled.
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
  // A first selection gives the move buttons a row to act on at once.
  m_pVideos->selectRow(0);
  m_prompt.MessageBox("实验轨迹与录像的匹配关系如下列表所示,用户可根据实际情况进行调节", "OK",
                      MB_OK | MB_ICONINFORMATION);
  m_pStart->setEnabled(true);
}

// Swaps the text of the selected video with that of the row at distance by. With row 2 selected
// and by = -1, rows 2 and 1 exchange texts and the selection follows to row 1, so repeated clicks
// carry the same file on. Without a selection, or past either end, nothing happens.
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
  // Tests the rows themselves, and refuses an empty list even when there are no tracks either. A
  // mismatch closes the dialog as rejected, with no record changed.
  if (m_pVideos->rowCount() != m_tracks.GetTrackCount() || m_pVideos->rowCount() == 0) {
    ShowMismatch();
    reject();
    return;
  }
  // The records are written before accept, so they are complete when the caller sees the dialog
  // accepted.
  AssignVideos();
  accept();
}

void CBatchProcessDlg::AssignVideos() {
  // Both limits are needed because item() returns null for a row that does not exist.
  for (int i = 0; i < m_pVideos->rowCount() && i < m_pTracks->rowCount(); ++i) {
    CTrackRecord* track = m_tracks.FindTrack(m_pTracks->item(i, 0)->text().toStdString());
    // A name without a record is skipped; the later pairs keep their rows.
    if (track == nullptr) continue;
    track->VideoSourceType = 1;
    track->SetVideoSourcePath(m_pVideos->item(i, 0)->text().toStdString());
  }
}

}  // namespace kestrova
