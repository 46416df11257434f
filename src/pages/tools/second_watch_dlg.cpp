/*
 * Shows a CStopwatch in a label and drives it with two buttons. The QTimer only triggers
 * redrawing; the time itself comes from the stopwatch, so late ticks cost no accuracy. Start/stop
 * keeps the stopwatch, the timer, the button's text and the reset button's state in step.
 */
#include "pages/tools/second_watch_dlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "pages/tools/time_label.h"
#include "pages/tools/tool_icons.h"
#include "widgets/controls/group_box.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

CSecondWatchDlg::CSecondWatchDlg(QWidget* parent) : CSecondWatchDlg(CStopwatch::Clock(), parent) {}

// An empty clock, as the other constructor passes, selects the stopwatch's own default clock;
// calling an empty std::function would throw.
CSecondWatchDlg::CSecondWatchDlg(CStopwatch::Clock clock, QWidget* parent)
    : CMyModelDialog(parent), m_watch(clock ? CStopwatch(std::move(clock)) : CStopwatch()) {
  setWindowTitle(QStringLiteral("                 秒表"));
  setWindowIcon(QIcon(QPixmap::fromImage(MakeToolIcon(QStringLiteral("秒"), 32))));

  m_pGroup = new CGroupBox(this);
  m_pGroup->ApplyOwnerLook();
  m_pLabel = new CTimeLabel(m_pGroup);
  m_pLabel->setMinimumSize(m_pLabel->sizeHint());
  m_pStart = new CShadeButton(QStringLiteral("开始"), m_pGroup);
  m_pReset = new CShadeButton(QStringLiteral("清零"), m_pGroup);
  for (CShadeButton* b : {m_pStart, m_pReset}) {
    b->setMinimumSize(80, 30);
    b->SetStandardShade();
    b->setAutoDefault(false);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_pStart);
  buttons->addSpacing(16);
  buttons->addWidget(m_pReset);
  buttons->addStretch();
  auto* inner = new QVBoxLayout(m_pGroup);
  inner->setContentsMargins(16, 20, 16, 16);
  inner->addWidget(m_pLabel);
  inner->addSpacing(10);
  inner->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(m_pGroup);

  // Ticks at the stopwatch's own step, since the shown time cannot change more finely than that.
  m_timer.setInterval(static_cast<int>(CStopwatch::kStepMs));
  connect(&m_timer, &QTimer::timeout, this, &CSecondWatchDlg::OnTimer);
  connect(m_pStart, &QPushButton::clicked, this, &CSecondWatchDlg::OnStartStop);
  connect(m_pReset, &QPushButton::clicked, this, &CSecondWatchDlg::OnReset);
  ShowTime();
}

void CSecondWatchDlg::OnStartStop() {
  if (!m_watch.IsRunning()) {
    m_watch.Start();
    m_timer.start();
    m_pStart->setText(QStringLiteral("停止"));
    m_pReset->setEnabled(false);
  } else {
    m_timer.stop();
    m_watch.Stop();
    m_pStart->setText(QStringLiteral("开始"));
    m_pReset->setEnabled(true);
    // The last tick may lie up to a step back, so the final time is drawn once more after Stop.
    ShowTime();
  }
}

void CSecondWatchDlg::OnReset() {
  if (m_watch.Reset()) ShowTime();
}

void CSecondWatchDlg::OnTimer() { ShowTime(); }

void CSecondWatchDlg::ShowTime() {
  m_pLabel->SetText(QString::fromStdString(m_watch.GetText()));
  // SetText only stores the text; repaint draws it at once instead of waiting for the event loop.
  m_pLabel->repaint();
}

}  // namespace kestrova
