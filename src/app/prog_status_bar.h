// The main frame's status bar: the message pane (with the idle prompt), CAP,
// NUM, the user and a clock ticking once a second; and a progress bar laid
// over the message pane while the results page reports progress.
#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QTimer;

namespace kestrova {

class CProgStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr const char* kIdlePrompt = "就绪";
  static constexpr int kClockTimerId = 59140;
  static constexpr int kProgressRight = 300;

  explicit CProgStatusBar(QWidget* parent = nullptr);
  ~CProgStatusBar() override;

  void SetUserName(const QString& name);
  // Not 0: the bar shows the position. 0: after a pause (500 ms) the bar is
  // hidden and reset. The message pane is cleared whenever the bar appears or
  // disappears.
  void SetProgress(int position);
  void SetHidePause(int ms) { m_nHidePauseMs = ms; }

  QProgressBar* ProgressBar() const { return m_progress; }
  QLabel* MessagePane() const { return m_message; }
  QLabel* UserPane() const { return m_user; }
  QLabel* ClockPane() const { return m_clock; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void PlaceProgressBar();
  void UpdateClock();
  void SetBarVisible(bool visible);
  void HideProgress();

  QLabel* m_message = nullptr;
  QLabel* m_cap = nullptr;
  QLabel* m_num = nullptr;
  QLabel* m_user = nullptr;
  QLabel* m_clock = nullptr;
  QProgressBar* m_progress = nullptr;
  int m_nTimer = 0;
  int m_nHidePauseMs = 500;
  // Hides the bar once the pause after a 0 is over; the window keeps running
  // meanwhile (a sleep here froze the whole program for the pause).
  QTimer* m_hideTimer = nullptr;
};

}  // namespace kestrova
