/*
 * Holds the pages as child widgets sharing one rectangle, with the active one shown and the others
 * hidden. AddView creates a page and its title label, then lays everything out again. LayoutTabs
 * stores each tab's extent, which HitTest reads to turn a mouse release into an index for
 * SetActiveTab. That method swaps the pages, and the release handler then reports the index to the
 * notify target.
 */
#include "widgets/tabs/tab_wnd.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace kestrova {

const QColor TTabWnd::kBandColour(231, 106, 45);

TTabWnd::TTabWnd(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TTabWnd_%1").arg(kWindowId));
  // The status-bar font, heavy and underlined.
  m_tabFont = QApplication::font("QStatusBar");
  m_tabFont.setWeight(QFont::ExtraBold);
  m_tabFont.setUnderline(true);
}

TTabWnd::~TTabWnd() = default;

TTabItem* TTabWnd::AddView(const std::string& title, const WindowFactory& factory,
                           PageWindow* made) {
  if (!factory) return nullptr;
  PageWindow page = factory(this);
  if (page.widget == nullptr) return nullptr;
  // Taken before the tab is appended, so it is the new tab's index.
  const int n = GetTabCount();
  // Reparenting hides a widget, so the page has to be shown again afterwards.
  page.widget->setParent(this);
  page.widget->setObjectName(QStringLiteral("view_%1").arg(kFirstViewId + n));
  page.widget->setGeometry(0, 25, std::max(0, width()), std::max(0, height() - 25));
  page.widget->show();

  auto tab = std::make_unique<TTabItem>();
  tab->view = page.widget;
  auto* label = new QLabel(QString::fromStdString(title), this);
  label->setAlignment(Qt::AlignCenter);
  // Clicks on a title pass through to this window, whose handlers do the hit test.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setFont(m_tabFont);
  label->show();
  tab->label = label;
  // The active index starts at 0, so the first page stays shown and enabled without an activation.
  if (n > 0) {
    tab->enabled = false;
    page.widget->setEnabled(false);
    page.widget->hide();
  }
  // Appended before the layout calls so that they place the new page and label too.
  m_tabs.push_back(std::move(tab));
  if (made != nullptr) *made = page;
  RecalcLayout();
  LayoutTabs();
  // The tab is held by pointer, so this address stays good when the vector grows.
  return m_tabs.back().get();
}

TTabItem* TTabWnd::GetTab(int index) {
  if (index < 0 || index >= GetTabCount()) return nullptr;
  return m_tabs[static_cast<size_t>(index)].get();
}

int TTabWnd::GetTabIndex(const QWidget* view) const {
  for (size_t i = 0; i < m_tabs.size(); ++i)
    if (view != nullptr && m_tabs[i]->view == view) return static_cast<int>(i);
  return -1;
}

void TTabWnd::EnableTab(int index, bool enable) {
  // Changes only the flag; the page itself takes it over at its next activation.
  if (TTabItem* tab = GetTab(index)) tab->enabled = enable;
}

int TTabWnd::HitTest(int x, int y) const {
  if (y < 2 || y > 22) return -1;
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    const TTabItem& t = *m_tabs[i];
    // Neighbouring extents share an edge: with tabs at 0..120 and 120..240, x = 120 hits the
    // first.
    if (t.shown && t.visible && t.leftX <= x && x <= t.rightX) return static_cast<int>(i);
  }
  return -1;
}

bool TTabWnd::CanActivate(QWidget*, QWidget*) { return true; }
void TTabWnd::OnTabActivated(QWidget*, QWidget*) {}

bool TTabWnd::SetActiveTab(int index, bool notify) {
  if (index == -1) return false;
  if (index == m_nActive) return true;
  TTabItem* next = GetTab(index);
  if (next == nullptr || !next->shown || !next->visible) return false;
  TTabItem* old = GetTab(m_nActive);
  QWidget* oldView = old != nullptr ? old->view.data() : nullptr;
  // Asked before anything changes, so a veto leaves the old page showing.
  if (!CanActivate(oldView, next->view)) return false;
  if (oldView != nullptr) {
    oldView->setEnabled(false);
    oldView->hide();
  }
  if (QWidget* view = next->view) {
    // Applies the flag last set by EnableTab, so a disabled tab's page is shown but takes no
    // input.
    view->setEnabled(next->enabled);
    view->show();
    view->setFocus();
  }
  m_nActive = index;
  update(0, 0, 32000, kStripHeight);
  // Called when the new index and page are already in place.
  OnTabActivated(oldView, next->view);
  // The frame's active view is the one holding the focus here; nothing more
  // to hand over.
  (void)notify;
  return true;
}

void TTabWnd::RecalcLayout(int cx, int cy) {
  // Stops a nested call while the pages are being moved.
  if (m_bInLayout) return;
  m_bInLayout = true;
  // A 400 by 300 window gives pages of 398 by 275, which at (1, 24) leave one pixel free at the
  // right and bottom for the border.
  const int w = cx < 0 ? width() - 2 : cx;
  const int h = (cy < 0 ? height() : cy) - 25;
  for (auto& tab : m_tabs)
    if (tab->view) tab->view->setGeometry(kPageX, kPageY, std::max(0, w), std::max(0, h));
  m_bInLayout = false;
}

void TTabWnd::LayoutTabs() {
  const int h = QFontMetrics(font()).height();
  int x = 0;
  for (auto& tab : m_tabs) {
    // An invisible tab takes no room and keeps its old extent, which is why HitTest checks the
    // flag too.
    if (!tab->visible) continue;
    tab->leftX = x;
    if (tab->label) {
      tab->label->setFont(m_tabFont);
      // Centres the label in a height of 20 and moves it down 3: a text height of 16 gives y = 5.
      tab->label->setGeometry(x + kLabelOffset, (20 - h) / 2 + 3, kLabelWidth, h);
    }
    x += kTabWidth;
    tab->rightX = x;
  }
}

void TTabWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(0, 0, width(), kStripHeight, pal.button());
  // Sunken border around the pages.
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(0, kStripHeight, width() - 1, kStripHeight);
  p.drawLine(0, kStripHeight, 0, height() - 1);
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(width() - 1, kStripHeight, width() - 1, height() - 1);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
  p.setPen(Qt::black);
  p.drawLine(1, kPageY, width() - 2, kPageY);
  p.drawLine(1, kPageY, 1, height() - 2);
  // Brings the extents up to date with the tabs' visible flags before the strip is drawn.
  LayoutTabs();
  // The band covers the tab outlines; only the titles show on it.
  p.fillRect(QRect(QPoint(0, 2), QPoint(width() - 3, kStripHeight - 1)), kBandColour);
}

bool TTabWnd::InPage(const QPoint& p) const {
  // Hidden pages cover the same area, so only a visible one counts.
  for (const auto& tab : m_tabs)
    if (tab->view && tab->view->isVisible() && tab->view->geometry().contains(p)) return true;
  return false;
}

IMessageTarget* TTabWnd::NotifyTarget() const {
  if (m_pNotify != nullptr) return m_pNotify;
  // Null when the top-level window does not take messages; the click is then not reported.
  return dynamic_cast<IMessageTarget*>(window());
}

void TTabWnd::mousePressEvent(QMouseEvent* event) {
  // Taken so that the release comes here too; a press a page ignored is not ours.
  if (event->button() == Qt::LeftButton && !InPage(event->position().toPoint()))
    event->accept();
  else
    event->ignore();
}

void TTabWnd::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() != Qt::LeftButton || InPage(p)) {
    event->ignore();
    return;
  }
  const int index = HitTest(p);
  SetActiveTab(index, true);
  // Sent after the switch, and also when no tab was hit (-1) or the switch was refused.
  if (IMessageTarget* target = NotifyTarget()) target->OnMessage(WM_TAB_CLICKED, 0, index);
  event->accept();
}

void TTabWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RecalcLayout();
  LayoutTabs();
}

}  // namespace kestrova
