/*
 * A status bar with a prompt on the left, fixed panes and a clock on the right, and a progress bar
 * laid over the prompt. SetProgress drives the bar: a nonzero position shows it, and zero hides it
 * after a pause. A one-second timer keeps the clock going.
 */
#include "app/prog_status_bar.h"

#include <QTimer>

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QTime>
#include <QTimerEvent>

namespace kestrova {
namespace {

// Sizes the pane from a sample text: a text 24 pixels wide with factor 2.5 gives 24 * 2.5 + 8 = 68
// pixels.
QLabel* MakePane(QWidget* parent, const QString& widthText, double factor) {
  auto* pane = new QLabel(parent);
  pane->setAlignment(Qt::AlignCenter);
  pane->setFrameShape(QFrame::Panel);
  pane->setFrameShadow(QFrame::Sunken);
  const int textWidth = QFontMetrics(pane->font()).horizontalAdvance(widthText);
  pane->setFixedWidth(static_cast<int>(textWidth * factor) + 8);
  return pane;
}

}  // namespace

CProgStatusBar::CProgStatusBar(QWidget* parent) : QStatusBar(parent) {
  m_message = new QLabel(QString::fromUtf8(kIdlePrompt), this);
  addWidget(m_message, 1);
  m_cap = MakePane(this, QStringLiteral("CAP"), 1.0);
  m_num = MakePane(this, QStringLiteral("NUM"), 1.0);
  // The user and clock panes are 2.5 times the "REC" and "OVR" indicators.
  m_user = MakePane(this, QStringLiteral("REC"), 2.5);
  m_clock = MakePane(this, QStringLiteral("OVR"), 2.5);
  // A clock text must fit whatever the font.
  m_clock->setMinimumWidth(QFontMetrics(m_clock->font()).horizontalAdvance("00:00:00") + 8);
  m_user->setMinimumWidth(m_user->width());
  for (QLabel* pane : {m_cap, m_num, m_user, m_clock}) addPermanentWidget(pane);

  m_progress = new QProgressBar(this);
  m_progress->setRange(0, 100);
  m_progress->setTextVisible(false);
  m_progress->hide();

  // Fills the clock at once; the first timer event comes a second later.
  UpdateClock();
  m_nTimer = startTimer(1000);
}

CProgStatusBar::~CProgStatusBar() {
  if (m_nTimer != 0) killTimer(m_nTimer);
}

void CProgStatusBar::SetUserName(const QString& name) {
  m_user->setText(name);
  // A long user name widens its pane instead of being cut.
  m_user->setMinimumWidth(
      std::max(m_user->minimumWidth(), QFontMetrics(m_user->font()).horizontalAdvance(name) + 8));
  // MakePane fixed both width limits, so the maximum must be lifted for the pane to grow.
  m_user->setMaximumWidth(QWIDGETSIZE_MAX);
}

void CProgStatusBar::SetBarVisible(bool visible) {
  if (m_progress->isVisible() == visible) return;
  // QStatusBar hides its ordinary widgets while a temporary message shows, and the prompt label's
  // place is needed for the bar.
  clearMessage();
  m_message->clear();
  m_progress->setVisible(visible);
  if (visible) {
    PlaceProgressBar();
    m_progress->raise();
  } else {
    m_message->setText(QString::fromUtf8(kIdlePrompt));
  }
}

// A new nonzero position cancels a pending hide, so a bar in use does not vanish.
void CProgStatusBar::SetProgress(int position) {
  if (position != 0) {
    if (m_hideTimer) m_hideTimer->stop();
    SetBarVisible(true);
    m_progress->setValue(position);
    // Painted immediately, as the caller may keep the event loop busy.
    m_progress->repaint();
    return;
  }
  if (m_nHidePauseMs <= 0) {
    HideProgress();
    return;
  }
  if (m_hideTimer == nullptr) {
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &CProgStatusBar::HideProgress);
  }
  // Another zero during the pause starts it afresh.
  m_hideTimer->start(m_nHidePauseMs);
}

// Paints the last position before hiding; the value is reset only once the bar is out of sight.
void CProgStatusBar::HideProgress() {
  repaint();
  SetBarVisible(false);
  m_progress->setValue(0);
}

// The bar is in no layout, so it is placed by hand, when shown and on each resize. Its width stops
// at 0 if the prompt starts beyond kProgressRight.
void CProgStatusBar::PlaceProgressBar() {
  const QRect pane = m_message->geometry();
  m_progress->setGeometry(pane.left(), pane.top(), std::max(0, kProgressRight - pane.left()),
                          pane.height());
}

void CProgStatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  PlaceProgressBar();
}

void CProgStatusBar::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_nTimer)
    UpdateClock();
  else
    QStatusBar::timerEvent(event);
}

void CProgStatusBar::UpdateClock() {
  m_clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

}  // namespace kestrova
