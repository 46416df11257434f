// The tab window: the client area of the main frame, a 23-pixel orange strip
// of page titles on top and the pages below it at (1, 24). A left-button
// release anywhere in the window (not in a page) switches to the tab hit and
// then tells the main window with WM_TAB_CLICKED, lParam = the tab or -1.
//
// A disabled tab can still be activated: its page shows, disabled. Only
// SetActiveTab changes the active index.
#pragma once

#include <QFont>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "widgets/tabs/tab_item.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {

class TTabWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStripHeight = 23;
  static constexpr int kTabWidth = 120;
  static constexpr int kLabelOffset = 10;
  static constexpr int kLabelWidth = 100;
  static constexpr int kPageX = 1;
  static constexpr int kPageY = 24;
  static constexpr int kFirstViewId = 13576;
  static constexpr int kWindowId = 9592;
  // COLORREF 0x2D6AE7: red 231, green 106, blue 45.
  static const QColor kBandColour;

  explicit TTabWnd(QWidget* parent = nullptr);
  ~TTabWnd() override;

  void SetTabsOnTop(bool top) { m_bTop = top; }
  bool TabsOnTop() const { return m_bTop; }

  // Makes the page through factory and appends its tab; every tab but the
  // first starts disabled and hidden. Null when no window was made.
  TTabItem* AddView(const std::string& title, const WindowFactory& factory,
                    PageWindow* made = nullptr);

  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  TTabItem* GetTab(int index);
  int GetActiveIndex() const { return m_nActive; }
  int GetTabIndex(const QWidget* view) const;
  void EnableTab(int index, bool enable);

  // The tab at (x, y): y in 2..22 and the first shown, visible tab whose
  // extent holds x; -1 otherwise.
  int HitTest(int x, int y) const;
  int HitTest(const QPoint& p) const { return HitTest(p.x(), p.y()); }

  // Refuses -1, an unknown, hidden or invisible tab and a veto of
  // CanActivate; the active tab again is a success without change.
  virtual bool SetActiveTab(int index, bool notify);
  virtual bool CanActivate(QWidget* oldView, QWidget* newView);
  virtual void OnTabActivated(QWidget* oldView, QWidget* newView);

  // Moves the pages to (1, 24) over the window's size (or the given one).
  void RecalcLayout(int cx = -1, int cy = -1);
  // The tabs' extents and the labels' places (done by every paint as well).
  void LayoutTabs();

  const QFont& TabFont() const { return m_tabFont; }
  // Who WM_TAB_CLICKED goes to; by default the top-level window when it
  // answers messages.
  void SetNotifyTarget(IMessageTarget* target) { m_pNotify = target; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool InPage(const QPoint& p) const;
  IMessageTarget* NotifyTarget() const;

  std::vector<std::unique_ptr<TTabItem>> m_tabs;
  int m_nActive = 0;
  bool m_bInLayout = false;
  bool m_bTop = false;
  QFont m_tabFont;
  IMessageTarget* m_pNotify = nullptr;
};

}  // namespace kestrova
