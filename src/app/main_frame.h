// The program's only top-level window: menu, tool bar with the discussion
// button and the owner label, the status bar, and as its whole client area the
// tab window with the four pages. It relays tab clicks to the workbench and
// acquisition pages and forwards the experiment commands to
// CExperimentCommands; closing asks first and saves.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/experiment_commands.h"
#include "core/platform/window_messages.h"
#include "widgets/tabs/visual_framework.h"

class QAction;
class QKeyEvent;
class QLabel;
class QPushButton;
class QToolBar;

namespace kestrova {

class CAppContext;
class CProgStatusBar;
class IPrompt;
class TTabWnd;

inline constexpr const char* kMainTitle = "Kestrova   Tarvisk";

class CMainFrame : public QMainWindow, public IMessageTarget {
  Q_OBJECT

 public:
  using PageMaker = std::function<PageWindow(int index, QWidget* parent)>;

  // pageMaker makes the four pages (CreatePage when empty).
  CMainFrame(CAppContext& context, IPrompt& prompt, PageMaker pageMaker = {},
             QWidget* parent = nullptr);
  ~CMainFrame() override;

  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override;

  void OnViewTab(int tab);
  void OnTabClicked(LPARAM index);
  void OnNewExperiment();
  void OnOpenExperiment();
  void OnSaveExperiment();
  void OnCalculator();
  void OnStopwatch();
  void OnHelp();
  void OnAbout();
  void OnDiscussionGroup();
  // Ten steps of 50 ms over the status bar's progress bar, then hidden.
  void RunProgressAnimation();
  // Enabled and checked states of the commands.
  void UpdateCommandUi();

  int GetCurrentTab() const { return m_nCurrentTab; }
  int GetLastRelayedTab() const { return m_nLastRelayedTab; }
  CExperimentCommands& Commands() { return m_commands; }
  CProgStatusBar* StatusBar() const { return m_statusBar; }
  TTabWnd* TabWnd() const;
  QAction* NewAction() const { return m_newAction; }
  QAction* OpenAction() const { return m_openAction; }
  QAction* SaveAction() const { return m_saveAction; }
  QAction* TabAction(int tab) const { return m_tabActions[tab]; }
  QLabel* OwnerLabel() const { return m_ownerLabel; }

  // The accelerator table's standard keys (print, undo, cut, copy, paste,
  // next and previous pane), which no command serves.
  static bool IsUnservedAccelerator(const QKeyEvent& key);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The frame translates keys before its pages: the unserved standard keys
  // end there, in the pages' edits and grids too.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void BuildToolBar();
  void BuildClientArea(const PageMaker& pageMaker);

  CAppContext& m_context;
  IPrompt& m_prompt;
  CExperimentCommands m_commands;
  TVisualFramework m_framework;
  CProgStatusBar* m_statusBar = nullptr;
  QToolBar* m_toolBar = nullptr;
  QLabel* m_ownerLabel = nullptr;
  QPushButton* m_discussionButton = nullptr;
  QAction* m_newAction = nullptr;
  QAction* m_openAction = nullptr;
  QAction* m_saveAction = nullptr;
  QAction* m_tabActions[4] = {};
  int m_nCurrentTab = 0;
  int m_nLastRelayedTab = 0;
};

}  // namespace kestrova
