// The stopwatch dialog: 开始 starts and stops, 清零 resets while stopped; the
// time label is repainted on every 50 ms tick of its timer.
#pragma once

#include <QTimer>

#include "pages/tools/stopwatch.h"
#include "widgets/controls/my_model_dialog.h"

namespace kestrova {

class CGroupBox;
class CShadeButton;
class CTimeLabel;

class CSecondWatchDlg : public CMyModelDialog {
  Q_OBJECT

 public:
  explicit CSecondWatchDlg(QWidget* parent = nullptr);
  // Tests give their own clock.
  CSecondWatchDlg(CStopwatch::Clock clock, QWidget* parent = nullptr);

  void OnStartStop();
  void OnReset();
  // One timer message: the label shows the elapsed time.
  void OnTimer();

  CShadeButton* StartButton() const { return m_pStart; }
  CShadeButton* ResetButton() const { return m_pReset; }
  CTimeLabel* TimeLabel() const { return m_pLabel; }
  const CStopwatch& Stopwatch() const { return m_watch; }
  bool IsTimerActive() const { return m_timer.isActive(); }

 private:
  void ShowTime();

  CStopwatch m_watch;
  QTimer m_timer;
  CGroupBox* m_pGroup = nullptr;
  CTimeLabel* m_pLabel = nullptr;
  CShadeButton* m_pStart = nullptr;
  CShadeButton* m_pReset = nullptr;
};

}  // namespace kestrova
