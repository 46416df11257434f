// CBatchProcessDlg, 批处理设置: the folder of a batch, the experiment's tracks
// beside the videos found in it, row by row; the videos can be moved up and
// down until each stands beside its track. 开始批处理 pairs them.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kestrova {

class CHoverButton;
class CTrackManager;
class IPrompt;

class CBatchProcessDlg : public QDialog {
  Q_OBJECT
 public:
  CBatchProcessDlg(CTrackManager& tracks, IPrompt& prompt, std::string userFolder,
                   QWidget* parent = nullptr);

  void OnBrowse();
  void OnMoveUp();
  void OnMoveDown();
  void OnStartBatch();
  // Row i's track gets the video of row i as its source.
  void AssignVideos();

  QTableWidget* TrackList() const { return m_pTracks; }
  QTableWidget* VideoList() const { return m_pVideos; }
  QPushButton* StartButton() const { return m_pStart; }
  CHoverButton* UpButton() const { return m_pUp; }
  CHoverButton* DownButton() const { return m_pDown; }
  // Where the folder browser starts: the user's Video folder when it exists.
  std::string StartFolder() const;
  const std::vector<std::string>& GetVideos() const { return m_videos; }

 private:
  void ShowMismatch();
  void MoveSelected(int by);

  CTrackManager& m_tracks;
  IPrompt& m_prompt;
  std::string m_strUserFolder;
  std::string m_strFolder;
  std::vector<std::string> m_videos;
  QLineEdit* m_pFolder = nullptr;
  QTableWidget* m_pTracks = nullptr;
  QTableWidget* m_pVideos = nullptr;
  QPushButton* m_pStart = nullptr;
  CHoverButton* m_pUp = nullptr;
  CHoverButton* m_pDown = nullptr;
};

}  // namespace kestrova
