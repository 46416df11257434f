// CBatchProcessProgressDlg, 批处理录像进度: the progress of a batch (one step
// per track), its log, and "%d/%d". It cannot be closed before the last
// step was taken.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QListWidget;
class QProgressBar;

namespace kestrova {

class IPrompt;

class CBatchProcessProgressDlg : public QDialog {
  Q_OBJECT
 public:
  CBatchProcessProgressDlg(int total, IPrompt& prompt, QWidget* parent = nullptr);

  void AddLine(const std::string& text);
  void Step();
  int GetDone() const { return m_nDone; }
  int GetTotal() const { return m_nTotal; }
  bool IsDone() const { return m_nDone >= m_nTotal; }
  QListWidget* Log() const { return m_pLog; }
  QLabel* CountLabel() const { return m_pCount; }
  QProgressBar* Bar() const { return m_pBar; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool RefuseClose();

  IPrompt& m_prompt;
  int m_nTotal;
  int m_nDone = 0;
  QProgressBar* m_pBar = nullptr;
  QListWidget* m_pLog = nullptr;
  QLabel* m_pCount = nullptr;
};

}  // namespace kestrova
