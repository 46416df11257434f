/*
 * Builds the main window and routes menu, tool bar, tab and key input. The four tab items are made
 * here, and pointers to them are stored in the shared context, where the tab switching and the
 * experiment commands find them. Commands go through m_commands, after which UpdateCommandUi
 * brings the actions back in line with the context. Tab clicks arrive as messages through
 * OnMessage, switch the page and are passed on to two of the pages. An event filter on the whole
 * application swallows standard edit keys before a page sees them.
 */
#include "app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QUrl>

#include "app/about_dlg.h"
#include "app/add_qq_dlg.h"
#include "app/app_pictures.h"
#include "app/page_factory.h"
#include "app/prog_status_bar.h"
#include "pages/shared/app_context.h"
#include "pages/tools/computer_dlg.h"
#include "pages/tools/second_watch_dlg.h"
#include "widgets/tabs/tab_wnd.h"

namespace kestrova {
namespace {

// Reads the context on each call instead of keeping copies, so the result is null before
// BuildClientArea has stored the items and again after the destructor has cleared them.
TVisualItem* PageItem(const CAppContext& context, int tab) {
  switch (tab) {
    case 0:
      return context.m_pNewExprFormTab;
    case 1:
      return context.m_pExprPlatformTab;
    case 2:
      return context.m_pTrackAnalyzeFormTab;
    case 3:
      return context.m_pDataManagementTab;
    default:
      return nullptr;
  }
}

}  // namespace

// The order of the build steps matters: BuildToolBar puts icons on the actions BuildMenu made, and
// UpdateCommandUi needs both those actions and the page items from BuildClientArea. The context
// gets its pointer to the frame last, once every part exists.
CMainFrame::CMainFrame(CAppContext& context, IPrompt& prompt, PageMaker pageMaker, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_prompt(prompt), m_commands(context, prompt) {
  setWindowTitle(QString::fromUtf8(kMainTitle));
  setWindowIcon(QIcon(ProgramIcon(32)));
  // The whole screen, without a maximise box or a sizing border.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint) &
                 ~Qt::WindowMaximizeButtonHint);
  if (QScreen* screen = QApplication::primaryScreen()) resize(screen->size());

  // The status bar does not exist yet; the callback only uses it when a command runs, which is
  // after construction.
  m_commands.SetProgressAnimation([this] { RunProgressAnimation(); });
  BuildMenu();
  BuildToolBar();
  m_statusBar = new CProgStatusBar(this);
  m_statusBar->SetUserName(QString::fromStdString(m_context.m_strUserName));
  setStatusBar(m_statusBar);
  // An empty pageMaker falls back to CreatePage. That lambda holds the context by reference, so
  // the context must outlive the frame.
  BuildClientArea(pageMaker ? pageMaker : PageMaker([&context](int index, QWidget* parent) {
    return CreatePage(index, parent, context);
  }));
  UpdateCommandUi();
  // Installed on the application because a filter on the frame alone would not see keys sent to
  // the edits and grids inside the pages.
  qApp->installEventFilter(this);
  m_context.m_pMainFrame = this;
}

// The context outlives the frame, so every pointer into it is cleared here. The filter goes first,
// so that no event reaches eventFilter while the pages are being torn down.
CMainFrame::~CMainFrame() {
  qApp->removeEventFilter(this);
  // Cleared only if it still points here: a second frame built on the same context would have put
  // its own pointer in.
  if (m_context.m_pMainFrame == this) m_context.m_pMainFrame = nullptr;
  m_framework.Destroy();
  m_context.m_pNewExprFormTab = nullptr;
  m_context.m_pExprPlatformTab = nullptr;
  m_context.m_pTrackAnalyzeFormTab = nullptr;
  m_context.m_pDataManagementTab = nullptr;
}

void CMainFrame::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  m_newAction = file->addAction(QStringLiteral("新建实验(&N)"), this, &CMainFrame::OnNewExperiment);
  m_newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  m_newAction->setStatusTip(QStringLiteral("创建新实验"));
  m_newAction->setToolTip(QStringLiteral("新建实验"));
  m_openAction =
      file->addAction(QStringLiteral("打开实验(&O)"), this, &CMainFrame::OnOpenExperiment);
  m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  m_openAction->setStatusTip(QStringLiteral("打开已存的实验"));
  m_openAction->setToolTip(QStringLiteral("打开实验"));
  m_saveAction =
      file->addAction(QStringLiteral("保存实验(&S)"), this, &CMainFrame::OnSaveExperiment);
  m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  m_saveAction->setStatusTip(QStringLiteral("保存实验"));
  m_saveAction->setToolTip(QStringLiteral("保存实验"));
  // The check marks show whether the experiment is new or opened. Qt toggles a checkable action by
  // itself when it is triggered, so the handlers must call UpdateCommandUi afterwards to restore
  // the true state.
  for (QAction* a : {m_newAction, m_openAction}) a->setCheckable(true);
  file->addSeparator();
  file->addSeparator();
  file->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);

  QMenu* experiment = menuBar()->addMenu(QStringLiteral("实验"));
  for (int tab = 0; tab < kPageCount; ++tab) {
    if (tab == 1) experiment->addSeparator();
    m_tabActions[tab] = experiment->addAction(QString::fromUtf8(PageTitle(tab)), this,
                                              [this, tab] { OnViewTab(tab); });
    m_tabActions[tab]->setCheckable(true);
  }

  QMenu* tools = menuBar()->addMenu(QStringLiteral("工具"));
  tools->addAction(QStringLiteral("计算器"), this, &CMainFrame::OnCalculator);
  tools->addAction(QStringLiteral("秒表"), this, &CMainFrame::OnStopwatch);

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  help->addAction(QStringLiteral("软件操作说明"), this, &CMainFrame::OnHelp);
  help->addAction(QStringLiteral("关于 Kestrova(&A)..."), this, &CMainFrame::OnAbout);

  // The experiment mode and the pages' state can change outside the menu handlers, so the states
  // are refreshed just before either menu shows.
  for (QMenu* menu : {file, experiment})
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
}

void CMainFrame::BuildToolBar() {
  m_toolBar = addToolBar(QStringLiteral("工具栏"));
  m_toolBar->setObjectName(QStringLiteral("toolbar"));
  m_toolBar->setIconSize(QSize(16, 15));
  m_toolBar->setMovable(true);
  m_toolBar->setFloatable(false);
  // The tool bar shares the menu's action objects, so enabling, checking or disabling one changes
  // both places at once.
  m_newAction->setIcon(QIcon(ToolBarPicture(ToolPicture::New)));
  m_openAction->setIcon(QIcon(ToolBarPicture(ToolPicture::Open)));
  m_saveAction->setIcon(QIcon(ToolBarPicture(ToolPicture::Save)));
  m_toolBar->addAction(m_newAction);
  m_toolBar->addAction(m_openAction);
  m_toolBar->addAction(m_saveAction);
  m_toolBar->addSeparator();
  // Nothing serves cut, copy, paste or print: their buttons stay disabled.
  struct Unserved {
    ToolPicture picture;
    const char* tip;
  };
  for (const Unserved& u : {Unserved{ToolPicture::Cut, "剪切"}, Unserved{ToolPicture::Copy, "复制"},
                            Unserved{ToolPicture::Paste, "粘贴"}}) {
    QAction* a = m_toolBar->addAction(QIcon(ToolBarPicture(u.picture)), QString::fromUtf8(u.tip));
    a->setEnabled(false);
  }
  m_toolBar->addSeparator();
  QAction* print =
      m_toolBar->addAction(QIcon(ToolBarPicture(ToolPicture::Print)), QStringLiteral("打印"));
  print->setEnabled(false);
  m_toolBar->addAction(QIcon(ToolBarPicture(ToolPicture::About)), QStringLiteral("关于"), this,
                       &CMainFrame::OnAbout);

  // A 100-pixel gap, then the discussion button.
  auto* gap = new QWidget(m_toolBar);
  gap->setFixedWidth(100);
  m_toolBar->addWidget(gap);
  m_discussionButton = new QPushButton(QStringLiteral("加入讨论"), m_toolBar);
  m_discussionButton->setFlat(true);
  connect(m_discussionButton, &QPushButton::clicked, this, &CMainFrame::OnDiscussionGroup);
  m_toolBar->addWidget(m_discussionButton);

  // The owner label ends 20 pixels before the right edge.
  auto* stretch = new QWidget(m_toolBar);
  stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_toolBar->addWidget(stretch);
  m_ownerLabel = new QLabel(QString::fromStdString(m_context.m_strOwnerName), m_toolBar);
  m_ownerLabel->setMinimumWidth(200);
  m_ownerLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  m_toolBar->addWidget(m_ownerLabel);
  auto* margin = new QWidget(m_toolBar);
  margin->setFixedWidth(20);
  m_toolBar->addWidget(margin);
}

// Adds the items, publishes them in the context, then creates the windows, so code that runs
// inside Create can already find the items there. The tab window has id 1 and the pages take tab +
// 2, that is 2 to 5.
void CMainFrame::BuildClientArea(const PageMaker& pageMaker) {
  TVisualItem* tabs = m_framework.Add(TVisualItem::MakeTabWindow(1, TVisualItem::kTabsOnTop));
  TVisualItem* pages[kPageCount] = {};
  for (int tab = 0; tab < kPageCount; ++tab) {
    // The page maker is captured by value, as the item keeps this function and may call it after
    // BuildClientArea has returned.
    auto item = std::make_unique<TVisualItem>(
        tab + 2, PageTitle(tab),
        [pageMaker, tab](QWidget* parent) { return pageMaker(tab, parent); });
    pages[tab] = m_framework.AddTab(tabs, std::move(item));
  }
  m_context.m_pNewExprFormTab = pages[0];
  m_context.m_pExprPlatformTab = pages[1];
  m_context.m_pTrackAnalyzeFormTab = pages[2];
  m_context.m_pDataManagementTab = pages[3];
  m_framework.Create(this);
  // All pages start disabled. The disabled design item is also what makes New and Open available.
  for (TVisualItem* page : pages)
    if (page != nullptr) page->Enable(false);
  // Page 0 counts as already relayed, so a click on it right after start sends nothing to the
  // pages.
  m_nLastRelayedTab = 0;
}

TTabWnd* CMainFrame::TabWnd() const { return qobject_cast<TTabWnd*>(centralWidget()); }

// Returns 1 for a message it handled and 0 for any other id. For WM_PROGRESS, wParam is the bar's
// position.
LRESULT CMainFrame::OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) {
  switch (id) {
    case WM_TAB_CLICKED:
      OnTabClicked(lParam);
      return 1;
    case WM_PROGRESS:
      m_statusBar->SetProgress(static_cast<int>(wParam));
      return 1;
    default:
      return 0;
  }
}

// Shared by the menu and OnTabClicked. An index outside the pages is ignored, and the refresh at
// the end also restores the check mark that Qt removes when the current tab's menu entry is chosen
// again.
void CMainFrame::OnViewTab(int tab) {
  if (tab < 0 || tab >= kPageCount) return;
  m_nCurrentTab = tab;
  m_framework.SetActiveTab(PageItem(m_context, tab));
  UpdateCommandUi();
}

// Relays a click only when the index differs from the last one relayed. From the start, clicking
// tab 2 sends 2 to both pages, a second click on it sends nothing, and a click on tab 0 then sends
// 0. The range is checked before the index is narrowed to int.
void CMainFrame::OnTabClicked(LPARAM index) {
  if (index < 0 || index >= kPageCount) return;
  OnViewTab(static_cast<int>(index));
  // Compared with the last relayed tab and not with m_nCurrentTab, which OnViewTab has just set to
  // this index.
  if (index == m_nLastRelayedTab) return;
  SendToPage(m_context.m_pExprPlatformTab, WM_TAB_CLICKED, 0, index);
  SendToPage(m_context.m_pTrackAnalyzeFormTab, WM_TAB_CLICKED, 0, index);
  m_nLastRelayedTab = static_cast<int>(index);
}

// Safe to call at any time after the build: setChecked does not emit triggered, so no command runs
// from here.
void CMainFrame::UpdateCommandUi() {
  const bool available = m_commands.CanCreateOrOpen();
  m_newAction->setEnabled(available);
  m_openAction->setEnabled(available);
  m_newAction->setChecked(m_context.m_nExperimentMode == kExperimentNew);
  m_openAction->setChecked(m_context.m_nExperimentMode == kExperimentOpened);
  for (int tab = 0; tab < kPageCount; ++tab) m_tabActions[tab]->setChecked(tab == m_nCurrentTab);
}

// The availability is tested again here for callers that do not come through the enabled action.
// The refresh runs even when New was refused or cancelled, because the click has already toggled
// the check mark.
void CMainFrame::OnNewExperiment() {
  if (m_commands.CanCreateOrOpen()) m_commands.OnNewExperiment();
  UpdateCommandUi();
}

void CMainFrame::OnOpenExperiment() {
  if (m_commands.CanCreateOrOpen()) m_commands.OnOpenExperiment();
  UpdateCommandUi();
}

void CMainFrame::OnSaveExperiment() { m_commands.OnSaveExperiment(); }

// The calculator and the stopwatch dialogs are wired here when they land.
void CMainFrame::OnCalculator() {
  CComputerDlg dlg(this);
  dlg.exec();
}

void CMainFrame::OnStopwatch() {
  CSecondWatchDlg dlg(this);
  dlg.exec();
}

void CMainFrame::OnHelp() {
  // The result is ignored: a missing help file changes nothing.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().filePath("user-help.chm")));
}

void CMainFrame::OnAbout() {
  CAboutDlg dlg(m_context.m_strOwnerName, this);
  dlg.exec();
}

void CMainFrame::OnDiscussionGroup() {
  CAddQQDlg dlg(this);
  dlg.exec();
}

void CMainFrame::RunProgressAnimation() {
  // Open and Save have finished their work when this runs: the bar shows it
  // done and goes after its pause, without the fixed sleeps of a made-up
  // progress that froze the window for a second and a half.
  m_statusBar->SetProgress(100);
  // Zero does not draw an empty bar; it starts the status bar's pause before hiding, or hides at
  // once if that pause is not positive.
  m_statusBar->SetProgress(0);
}

bool CMainFrame::IsUnservedAccelerator(const QKeyEvent& key) {
  // Other modifier bits, such as the keypad's, are dropped so that Shift+Delete matches on the
  // number pad too. The comparisons below are exact: Ctrl+Z matches, Ctrl+Shift+Z does not.
  const Qt::KeyboardModifiers mods =
      key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  switch (key.key()) {
    case Qt::Key_P:
    case Qt::Key_Z:
    case Qt::Key_X:
    case Qt::Key_C:
    case Qt::Key_V:
      return mods == Qt::ControlModifier;
    case Qt::Key_Insert:
      return mods == Qt::ControlModifier || mods == Qt::ShiftModifier;
    case Qt::Key_Delete:
      return mods == Qt::ShiftModifier;
    case Qt::Key_Backspace:
      return mods == Qt::AltModifier;
    case Qt::Key_F6:
      return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    default:
      return false;
  }
}

// Qt first offers a key as ShortcutOverride and then sends it as KeyPress, so both must be
// stopped; both carry a QKeyEvent, which makes the cast valid.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs are windows of their own and fail this test, so copy and paste keep working in them.
    if (widget != nullptr && widget->window() == this &&
        IsUnservedAccelerator(*static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// The Exit menu entry calls close() and so passes through here as well. Ignoring the event keeps
// the window open when OnClose returns false.
void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_commands.OnClose())
    event->accept();
  else
    event->ignore();
}

}  // namespace kestrova
