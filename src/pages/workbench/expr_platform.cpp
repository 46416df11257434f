/*
 * Runs the workbench page: the settings tree and one settings page on the left, the tool buttons
 * and video view on the right. Buttons and menu entries go by id through OnCommand, to
 * m_lifeCycle, the view, the detector or a registered handler. Factories make a page per tree
 * node; m_registry owns the pages by tree item, and m_pShownPage only points at the visible one.
 * BuildSettingsTree turns the context's platform into tree, pages, shapes and preview, so
 * factories and loaders must be registered before it runs.
 */
#include "pages/workbench/expr_platform.h"

#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QResizeEvent>
#include <QTimer>
#include <QTreeWidgetItem>

#include "core/acquisition/video_camera.h"
#include "core/model/event_option.h"
#include "core/model/platform_setting.h"
#include "core/platform/prompt.h"
#include "core/storage/platform_store.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/detector.h"
#include "pages/workbench/detector_settings.h"
#include "pages/workbench/new_platform_dlg.h"
#include "pages/workbench/open_platform_dlg.h"
#include "pages/workbench/platform_discription_dlg.h"
#include "pages/workbench/settings_pages.h"
#include "pages/workbench/tree_selection_rule.h"
#include "pages/workbench/workbench_icons.h"
#include "widgets/controls/hover_button.h"
#include "widgets/tabs/visual_item.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova {

namespace {

constexpr int kTitleHeight = 30;
constexpr int kButtonTop = 30;
// The buttons start at 30 and are 25 high, ending at 55; the tree and the video background start
// one pixel below that.
constexpr int kTreeTop = 56;
constexpr int kPlatformButtonWidth = 27;
constexpr int kToolButtonWidth = 28;
constexpr int kButtonHeight = 25;
const QColor kVideoBackground(156, 237, 232);

// The order in these arrays is the order on screen, left to right, and each id is the button's key
// in m_buttons.
constexpr int kPlatformButtons[] = {1013, 1014, 1017, 1018};
constexpr int kToolButtons[] = {1022, 1026, 1025, 1027, 1036, 1028,
                                1030, 1031, 1032, 1035, 1029, 1037};
// These ids must also stand in kToolButtons: m_buttons[id] on an id without a button would insert
// a null pointer and then use it.
constexpr int kSubdivisionButtons[] = {1030, 1031, 1032, 1035};

struct CommandInfo {
  int id;
  const char* text;
};
constexpr CommandInfo kCommandTexts[] = {
    {1013, "加载平台"},         {1014, "保存平台"},        {1017, "新建平台"},
    {1018, "删除平台"},         {1022, "选择区域"},        {1026, "移动标尺"},
    {1025, "创建矩形区域"},     {1027, "创建圆/椭圆区域"}, {1036, "创建环形区域"},
    {1028, "创建多边形区域"},   {1029, "删除区域"},        {1030, "田字格"},
    {1031, "九宫格"},           {1032, "十六宫格"},        {1035, "二十五宫格"},
    {1037, "手动切换老鼠头尾"}, {32828, "平台另存为"},     {32780, "添加时间分段"},
    {32781, "删除时间分段"},    {32784, "添加动物属性项"}, {32785, "删除动物属性项"},
    {32831, "添加事件与动作"},  {32832, "删除事件与动作"},
};

// COLORREF keeps red in its low byte.
QColor FromColorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// Returns null for an id without an entry; QString::fromUtf8 turns that into an empty text.
const char* CExprPlatform::CommandText(int id) {
  for (const CommandInfo& c : kCommandTexts)
    if (c.id == id) return c.text;
  return nullptr;
}

// The preview gets functions instead of pointers, so each call finds the current platform,
// detector and camera even after one was replaced. This also lets the preview ask m_lifeCycle for
// the detector although m_lifeCycle itself is given the preview. The context is kept by reference
// and must outlive this widget.
CExprPlatform::CExprPlatform(CAppContext& context, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_preview(
          *context.m_pPrompt, *this, [&context] { return context.m_pPlatformSetting.get(); },
          [this] { return m_lifeCycle.Detector(); },
          [&context] { return context.m_pVideoCamera.get(); }),
      m_lifeCycle(context, *this, m_preview),
      m_messages(context, *this, m_lifeCycle, m_preview) {
  for (int i = 0; i < 2; ++i) {
    // Qt's default coarse timers may be off by about five percent of the period; precise ones aim
    // at the millisecond.
    m_timers[i].setTimerType(Qt::PreciseTimer);
    connect(&m_timers[i], &QTimer::timeout, this, [this, i] { m_preview.OnTimer(i); });
  }
  // Layout uses the controls without null checks, so they must exist before the first resize
  // event.
  CreateControls();
  setMinimumSize(1024, 600);
  resize(1280, 720);
  if (m_context.m_pPrompt)
    m_pPages = std::make_unique<CSettingsPages>(m_context, *this, *m_context.m_pPrompt);
}

CExprPlatform::~CExprPlatform() {
  // Stopped first, so no tick reaches the preview while the rest is taken down.
  for (QTimer& t : m_timers) t.stop();
  // The view is a Qt child and is deleted by the base class, after this object's own members are
  // gone, so its controller must hold no namer by then.
  m_pView->Controller().SetNamer(nullptr);
  m_pPages.reset();
  m_registry.DestroyAll();
}

void CExprPlatform::CreateControls() {
  auto title = [this](const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    // Without a title font in the context, the label's own font is used at 24 pixels.
    QFont font = m_context.m_fontTitle ? *m_context.m_fontTitle : label->font();
    if (!m_context.m_fontTitle) font.setPixelSize(24);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // A label paints its palette's window colour only with this set; otherwise the title bar would
    // have no fill.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    // The fallback 0x2DBAEE is in COLORREF order, so it reads as red 0xEE, green 0xBA and blue
    // 0x2D.
    pal.setColor(QPalette::Window,
                 m_context.m_hbrAmber ? m_context.m_hbrAmber->color() : FromColorRef(0x2DBAEE));
    label->setPalette(pal);
    return label;
  };
  m_pPlatformTitle = title("实验平台");
  m_pVideoTitle = title("视频");
  m_pSettingsTitle = title("设置");

  auto button = [this](int id, int width) {
    auto* b = new CHoverButton(this);
    b->SetIcon(CWorkbenchIcons::ButtonIcon(id));
    b->setToolTip(QString::fromUtf8(CommandText(id)));
    b->setFixedSize(width, kButtonHeight);
    // The id is captured by value, as the parameter is gone when the click comes.
    connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    m_buttons[id] = b;
  };
  for (int id : kPlatformButtons) button(id, kPlatformButtonWidth);
  for (int id : kToolButtons) button(id, kToolButtonWidth);
  // These start disabled until there is something to act on: OnOutlineDrawn enables the grids,
  // BuildSettingsTree sets the head and tail button, and a click on a zone item enables deletion.
  for (int id : kSubdivisionButtons) m_buttons[id]->setEnabled(false);
  m_buttons[IDC_HEAD_TAIL]->setEnabled(false);
  m_buttons[IDC_DELETE_ZONE]->setEnabled(false);
  // The rows of buttons run on to the edge in disabled blanks without a command.
  for (int id : {IDC_PLATFORM_FILLER, IDC_TOOL_FILLER}) {
    auto* filler = new CHoverButton(this);
    filler->setEnabled(false);
    filler->setFixedHeight(kButtonHeight);
    m_buttons[id] = filler;
  }

  m_pTree = new CSettingsTree(this);
  connect(m_pTree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { OnTreeItemClicked(item); });
  // The filter sees key presses before the tree handles them; see eventFilter.
  m_pTree->installEventFilter(this);
  connect(m_pTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { OnTreeContextMenu(pos); });

  m_pHDivider = new QFrame(this);
  m_pHDivider->setFrameShape(QFrame::HLine);
  m_pVDivider = new QFrame(this);
  m_pVDivider->setFrameShape(QFrame::VLine);

  m_pView = new CMyVideoDisplayWindow(*m_context.m_pPrompt, this, nullptr, this);
  m_pView->setFixedSize(kViewWidth, kViewHeight);
  m_pView->SetWindowSize(kViewWidth, kViewHeight);

  m_pDescription = new CPlatformDiscriptionDlg(this);
  // This page belongs to the widget and is not in the registry, so it survives DestroyAll and can
  // always serve as the shown page.
  m_pShownPage = m_pDescription;
}

// Unlike m_buttons[id], this adds no entry for an unknown id but returns null.
CHoverButton* CExprPlatform::Button(int id) const {
  auto it = m_buttons.find(id);
  return it == m_buttons.end() ? nullptr : it->second;
}

void CExprPlatform::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CExprPlatform::Layout() {
  const int w = width();
  const int h = height();
  // The left part takes 30 percent of the width, rounded down: 1280 gives 384, and the right part
  // starts at 386 after the divider.
  m_nSplitX = w * 30 / 100;
  const int split = m_nSplitX;
  m_pPlatformTitle->setGeometry(0, 0, split, kTitleHeight);
  // Buttons sit side by side without overlapping, one pixel apart.
  int x = 1;
  for (int id : kPlatformButtons) {
    m_buttons[id]->move(x, kButtonTop);
    x += kPlatformButtonWidth + 1;
  }
  // At a width of 1280 the four buttons end with x at 1 + 4 * 28 = 113, leaving 384 - 113 = 271
  // for the blank; max keeps the width from going negative.
  m_buttons[IDC_PLATFORM_FILLER]->setGeometry(x, kButtonTop, std::max(0, split - x), kButtonHeight);
  // For a height of 720 this is 288 - 2 = 286: the tree is 230 high, the divider takes 286 to 288,
  // the title runs to 318 and the page area gets the last 402.
  const int treeBottom = h * 40 / 100 - 2;
  m_pTree->setGeometry(0, kTreeTop, split, treeBottom - kTreeTop);
  m_pHDivider->setGeometry(0, treeBottom, split, 2);
  m_pSettingsTitle->setGeometry(0, treeBottom + 2, split, kTitleHeight);
  // Kept in a member because hidden pages are not resized here; ShowPage gives them this rectangle
  // when their turn comes.
  m_pageArea = QRect(0, treeBottom + 2 + kTitleHeight, split, h - (treeBottom + 2 + kTitleHeight));
  if (m_pShownPage) m_pShownPage->setGeometry(m_pageArea);

  m_pVDivider->setGeometry(split, 0, 2, h);
  const int right = split + 2;
  m_pVideoTitle->setGeometry(right, 0, w - right, kTitleHeight);
  x = right;
  for (int id : kToolButtons) {
    m_buttons[id]->move(x, kButtonTop);
    x += kToolButtonWidth + 1;
  }
  m_buttons[IDC_TOOL_FILLER]->setGeometry(x, kButtonTop, std::max(0, w - x), kButtonHeight);
  // Centres the fixed-size view. If the space is too small the offset stays 0, so the view is cut
  // at the right and bottom and not at its top left corner.
  const int viewX = right + std::max(0, (w - right - kViewWidth) / 2);
  const int viewY = kTreeTop + std::max(0, (h - kTreeTop - kViewHeight) / 2);
  m_pView->move(viewX, viewY);
}

void CExprPlatform::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  // Uses the split of the last Layout, so the painted areas meet where the widgets do.
  const int right = m_nSplitX + 2;
  p.fillRect(QRect(0, 0, right, height()), Qt::white);
  p.fillRect(QRect(right, kTreeTop, width() - right, height() - kTreeTop), kVideoBackground);
}

// --- commands

void CExprPlatform::OnCommand(int id) {
  // The cases here return at once, so a handler registered for one of these ids is not reached.
  switch (id) {
    case IDC_NEW_PLATFORM:
      m_lifeCycle.OnNewPlatform();
      return;
    case IDC_LOAD_PLATFORM:
      m_lifeCycle.OnLoadPlatform();
      return;
    case IDC_SAVE_PLATFORM:
      m_lifeCycle.OnSavePlatform();
      return;
    case IDC_DELETE_PLATFORM:
      m_lifeCycle.OnDeletePlatform();
      return;
    case ID_SAVE_PLATFORM_AS:
      m_lifeCycle.OnSavePlatformAs();
      return;
    case IDC_SELECT_TOOL:
      m_pView->DeselectAll();
      return;
    case IDC_RULER_TOOL:
      m_pView->SelectRuler();
      return;
    case IDC_HEAD_TAIL:
      // Without a detector the command does nothing.
      if (IDetector* detector = m_lifeCycle.Detector()) detector->ExchangeMouseHeadTail();
      return;
    default:
      break;
  }
  // An id without a handler, or with an empty one, is ignored silently.
  auto it = m_commands.find(id);
  if (it != m_commands.end() && it->second) it->second();
}

void CExprPlatform::RegisterCommand(int id, std::function<void()> handler) {
  // A second registration for the same id replaces the first.
  m_commands[id] = std::move(handler);
}

LRESULT CExprPlatform::OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) {
  return m_messages.OnMessage(id, wParam, lParam);
}

// --- dialogs

bool CExprPlatform::AskPlatformName(bool saveAs, std::string& name) {
  std::vector<std::string> names;
  // Without a store the dialog still opens, with an empty list of names.
  if (m_context.m_pPlatformStore) names = m_context.m_pPlatformStore->GetPlatformNames();
  CNewPlatformDlg dlg(*m_context.m_pPrompt, names, saveAs, {}, this);
  // On cancel the caller's name is left unchanged.
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.GetName();
  return true;
}

bool CExprPlatform::AskPlatformToLoad(std::string& name) {
  std::vector<std::string> names;
  if (m_context.m_pPlatformStore) names = m_context.m_pPlatformStore->GetPlatformNames();
  COpenPlatformDlg dlg(*m_context.m_pPrompt, names, this);
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.GetName();
  return true;
}

// --- tree and pages

void CExprPlatform::RegisterPage(SettingsNode node, PageFactory factory) {
  // Takes effect when MakePage next runs for the node; a page already made is not replaced.
  m_factories[node] = std::move(factory);
}

void CExprPlatform::SetZoneLoader(std::function<void()> loader) {
  m_zoneLoader = std::move(loader);
}

// The registry takes ownership, and the returned pointer is only borrowed: it dangles once
// RemovePages or ClearSettingsTree has destroyed the page. A null page is not registered.
QWidget* CExprPlatform::AddPage(const QTreeWidgetItem* item, std::unique_ptr<QWidget> page) {
  if (!page) return nullptr;
  QWidget* raw = page.get();
  raw->hide();
  m_registry.Add(item, std::move(page));
  return raw;
}

void CExprPlatform::SetListLoader(std::function<void()> loader) {
  m_listLoader = std::move(loader);
}

void CExprPlatform::RemovePages(const QTreeWidgetItem* item) {
  // The pointer is cleared before the page goes, or the next Layout or ShowPage would use a
  // deleted widget. No other page is shown in its place.
  if (QWidget* page = m_registry.Find(item); page != nullptr && page == m_pShownPage)
    m_pShownPage = nullptr;
  m_registry.Remove(item);
}

void CExprPlatform::MakePage(SettingsNode node, QTreeWidgetItem* item) {
  auto it = m_factories.find(node);
  // A node without a factory keeps its tree item but gets no page.
  if (it == m_factories.end() || !it->second) return;
  AddPage(item, it->second(this));
}

// The previous page is hidden first, so only one fills the page area; null leaves the present page
// standing.
void CExprPlatform::ShowPage(QWidget* page) {
  if (page == nullptr) return;
  if (m_pShownPage && m_pShownPage != page) m_pShownPage->hide();
  page->setGeometry(m_pageArea);
  page->show();
  m_pShownPage = page;
}

bool CExprPlatform::HasTree() const { return m_pTree->Root() != nullptr; }

void CExprPlatform::ClearSettingsTree() {
  // The shown page may be one of the registry's.
  if (m_pShownPage != m_pDescription) m_pShownPage = nullptr;
  // The pages go before the tree items, because the registry is keyed by item pointers that
  // ClearNodes makes invalid.
  m_registry.DestroyAll();
  m_pTree->ClearNodes();
}

// Stands in when no zone loader is registered: it puts the platform's shapes into the view and
// adds no tree items.
void CExprPlatform::LoadZonesIntoView() {
  CPlatformSetting* platform = m_context.m_pPlatformSetting.get();
  if (platform == nullptr) return;
  auto add = [this](const CShapeRef& zone) {
    if (zone) m_pView->AddShape(zone);
  };
  // Any of these three may be unset; add skips an empty reference.
  add(platform->GetOutline());
  add(platform->GetStartZone());
  add(platform->GetEndZone());
  std::string name;
  for (int i = 0; i < platform->GetGeneralZoneCount(); ++i) {
    CShapeRef zone;
    // The name is fetched only because the getter asks for it; a zone whose getter returns false
    // is left out.
    if (platform->GetGeneralZone(i, zone, name)) add(zone);
  }
  for (int i = 0; i < platform->GetPriorityZoneCount(); ++i) {
    CShapeRef zone;
    if (platform->GetPriorityZone(i, zone, name)) add(zone);
  }
  for (int i = 0; i < platform->GetInterestZoneCount(); ++i) {
    CShapeRef zone;
    if (platform->GetInterestZone(i, zone)) add(zone);
  }
  for (int i = 0; i < platform->GetHiddenZoneCount(); ++i) {
    CShapeRef zone;
    if (platform->GetHiddenZone(i, zone)) add(zone);
  }
  if (IDetector* detector = m_lifeCycle.Detector())
    CDetectorSettings::PushOutline(*platform, *detector);
}

void CExprPlatform::BuildSettingsTree() {
  CPlatformSetting* platform = m_context.m_pPlatformSetting.get();
  ClearSettingsTree();
  // Without a platform the tree ends up empty and the view keeps its shapes; ShowEmptyPlatform is
  // what clears those.
  if (platform == nullptr) return;
  m_pView->ClearShapes();

  MakePage(SettingsNode::Root, m_pTree->AddNode(SettingsNode::Root, platform->GetName()));

  QTreeWidgetItem* source = m_pTree->AddNode(SettingsNode::VideoSource);
  m_pView->SetRuler(platform->GetRuler());
  // Set before the source is opened, so the view has a size even if opening fails. It goes
  // straight to the view and leaves m_fScaleX and m_fScaleY alone.
  m_pView->SetSourceSize(640, 480);
  // A source that cannot be opened shows its message; the tree is built all the same.
  if (platform->VideoSourceType == 0)
    m_preview.OpenCamera(0);
  else
    m_preview.OpenFile(platform->GetVideoFilePath());
  MakePage(SettingsNode::VideoSource, source);

  QTreeWidgetItem* zones = m_pTree->AddNode(SettingsNode::Zones);
  MakePage(SettingsNode::Zones, zones);
  // The loader puts interest and hidden zones under their nodes: those come first.
  for (SettingsNode node : {SettingsNode::InterestZones, SettingsNode::HiddenZones})
    MakePage(node, m_pTree->AddNode(node));
  // A registered loader replaces LoadZonesIntoView entirely, so it has to fill the view as well as
  // the tree.
  if (m_zoneLoader)
    m_zoneLoader();
  else
    LoadZonesIntoView();
  for (SettingsNode node :
       {SettingsNode::Zones, SettingsNode::InterestZones, SettingsNode::HiddenZones})
    m_pTree->Node(node)->setExpanded(true);
  QTreeWidgetItem* detection = m_pTree->AddNode(SettingsNode::Detection);
  MakePage(SettingsNode::Detection, detection);
  for (SettingsNode node : {SettingsNode::DetectMethod, SettingsNode::DetectThresh,
                            SettingsNode::DetectBackground, SettingsNode::DilateErosion})
    MakePage(node, m_pTree->AddNode(node));
  detection->setExpanded(true);

  m_preview.ComputePixelThreshold();

  MakePage(SettingsNode::StateThresh, m_pTree->AddNode(SettingsNode::StateThresh));
  MakePage(SettingsNode::TestParams, m_pTree->AddNode(SettingsNode::TestParams));

  QTreeWidgetItem* fields = m_pTree->AddNode(SettingsNode::AnimalFields);
  MakePage(SettingsNode::AnimalFields, fields);
  // Without a list loader the fields get bare tree items and no pages; with one, adding them here
  // too would list each field twice.
  if (!m_listLoader) {
    for (int i = 0; i < platform->GetAnimalFieldCount(); ++i) {
      std::string name, unit, description;
      int type = 0;
      if (platform->GetAnimalField(i, name, type, unit, description))
        m_pTree->AddChild(SettingsNode::AnimalFields, name, 10);
    }
  }
  // The new experiment form is notified only if there is at least one field.
  if (platform->GetAnimalFieldCount() > 0 && m_context.m_nExperimentMode == kExperimentNew)
    SendToPage(m_context.m_pNewExprFormTab, WM_ANIMAL_FIELDS_CHANGED, 0, 0);
  fields->setExpanded(true);

  MakePage(SettingsNode::EventKeys, m_pTree->AddNode(SettingsNode::EventKeys));

  QTreeWidgetItem* trigger = m_pTree->AddNode(SettingsNode::Trigger);
  MakePage(SettingsNode::Trigger, trigger);
  if (const CEventOption* option = platform->GetTrigger()) {
    if (!m_listLoader) m_pTree->AddChild(SettingsNode::Trigger, option->GetEventName(), 14);
    trigger->setExpanded(true);
  }
  MakePage(SettingsNode::Analysis, m_pTree->AddNode(SettingsNode::Analysis));
  // Runs after all the fixed nodes exist, so the loader can hang its items under any of them.
  if (m_listLoader) m_listLoader();

  QTreeWidgetItem* root = m_pTree->Root();
  root->setExpanded(true);
  m_pTree->setCurrentItem(root);
  // Setting the current item does not emit itemClicked, so the root's page has to be shown
  // explicitly.
  if (QWidget* page = m_registry.Find(root)) ShowPage(page);
  // Follows the platform just loaded, whatever state an earlier one left.
  m_buttons[IDC_HEAD_TAIL]->setEnabled(platform->TrackPosition != 0);
}

void CExprPlatform::SetRootName(const std::string& name) {
  QTreeWidgetItem* root = m_pTree->Root();
  if (root == nullptr) return;
  root->setText(0, QString::fromStdString(name));
  QWidget* page = m_registry.Find(root);
  // The cast goes sideways from QWidget to the interface; it gives null for a missing page or one
  // that does not show the name.
  if (auto* named = dynamic_cast<IPlatformNamePage*>(page)) named->ShowPlatformName(name);
  if (page) ShowPage(page);
  m_pTree->setCurrentItem(root);
}

void CExprPlatform::ShowEmptyPlatform() {
  // Recorded as the shown page only; it is not shown again here.
  m_pShownPage = m_pDescription;
  m_pView->ClearShapes();
  m_pView->update();
  update();
}

void CExprPlatform::OnTreeItemClicked(QTreeWidgetItem* item) {
  const TreeSelection selection = CTreeSelectionRule::Decide(*m_pTree, item);
  // Nothing changes for an item the rule turns down: current item, button, view and page all stay.
  if (!selection.act) return;
  m_pTree->setCurrentItem(item);
  m_buttons[IDC_DELETE_ZONE]->setEnabled(selection.zoneItem);
  // View and tree are kept on the same zone; any other item clears the view's selection, just as
  // it disables the delete button.
  if (selection.zoneItem)
    m_pView->SelectShape(selection.zoneName);
  else
    m_pView->DeselectAll();
  if (QWidget* page = m_registry.Find(item)) ShowPage(page);
}

void CExprPlatform::OnTreeContextMenu(const QPoint& pos) {
  QTreeWidgetItem* item = m_pTree->itemAt(pos);
  if (item == nullptr) return;
  // Only the current item moves, so that a chosen command finds the item under the mouse; the
  // shown page stays.
  m_pTree->setCurrentItem(item);
  SettingsNode node;
  const bool fixed = m_pTree->NodeOf(item, node);
  SettingsNode parent;
  // node holds a value only if fixed is true, and parent only if child is true, so each test below
  // checks the flag first.
  const bool child = !fixed && m_pTree->NodeOf(item->parent(), parent);
  QMenu menu(this);
  auto add = [&](int id, bool enabled) {
    QAction* action = menu.addAction(QString::fromUtf8(CommandText(id)));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  };
  // On the owner's heading adding is possible and deleting is greyed; on one of its children it is
  // the reverse. For the animal fields heading this gives an active add entry and an inactive
  // delete entry.
  auto pair = [&](SettingsNode owner, int addId, int deleteId) {
    if (fixed && node == owner) {
      add(addId, true);
      add(deleteId, false);
    } else if (child && parent == owner) {
      add(addId, false);
      add(deleteId, true);
    }
  };
  if (fixed && node == SettingsNode::Root) add(ID_SAVE_PLATFORM_AS, true);
  pair(SettingsNode::Analysis, ID_ADD_TIME_SEGMENT, ID_DELETE_TIME_SEGMENT);
  pair(SettingsNode::AnimalFields, ID_ADD_ANIMAL_FIELD, ID_DELETE_ANIMAL_FIELD);
  pair(SettingsNode::Trigger, ID_ADD_TRIGGER, ID_DELETE_TRIGGER);
  // Nodes that match none of the above get no menu.
  if (menu.isEmpty()) return;
  // The tree reports the position relative to its viewport, hence the mapping through it. exec
  // blocks until the menu closes, so the local menu outlives its actions.
  menu.exec(m_pTree->viewport()->mapToGlobal(pos));
}

// --- buttons and view

void CExprPlatform::SetViewLocked(bool locked) { m_pView->SetLocked(locked); }

void CExprPlatform::EnableSubdivisionButtons(bool enable) {
  for (int id : kSubdivisionButtons) m_buttons[id]->setEnabled(enable);
}

void CExprPlatform::EnableHeadTailButton(bool enable) {
  m_buttons[IDC_HEAD_TAIL]->setEnabled(enable);
}

void CExprPlatform::EnableEventKeyPage(bool enable) {
  // Reaches only a page that exists now; the state is not remembered for one made later.
  if (QWidget* page = m_registry.Find(m_pTree->Node(SettingsNode::EventKeys)))
    page->setEnabled(enable);
}

void CExprPlatform::OnOutlineDrawn(int kind) {
  // A rectangle takes every grid, an ellipse only its four quarters.
  EnableSubdivisionButtons(kind == 2);
  // Must follow the call above, which sets all four. Kind 1 turns all off and then this one on;
  // kind 2 leaves all on; any other kind leaves all off.
  m_buttons[IDC_GRID_2]->setEnabled(kind == 2 || kind == 1);
}

void CExprPlatform::ShowDetectMethod(int method) {
  if (m_pPages) m_pPages->ShowDetectMethod(method);
}

void CExprPlatform::OnShapeNamed(int role, const std::string& name) {
  if (m_pPages) m_pPages->Zones().OnShapeNamed(role, name);
}

void CExprPlatform::OnShapeEdited(int role) {
  if (m_pPages) m_pPages->Zones().OnShapeEdited(role);
}

// Without the pages there is nobody to object, so the move is accepted.
bool CExprPlatform::OnRulerMoved() { return !m_pPages || m_pPages->Zones().OnRulerMoved(); }

bool CExprPlatform::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pTree && event->type() == QEvent::KeyPress) {
    // After the tree has moved its current item: only an item under the mouse
    // cursor is acted on, the keys' own choice is not. Without one the selected
    // item stays current, so the delete commands never act on an item whose page
    // and zone are not the ones shown.
    const QPersistentModelIndex selected(m_pTree->currentIndex());
    // The zero delay runs this after the tree has handled the key. The persistent index turns
    // invalid if its item is removed in between, where an item pointer would dangle, and passing
    // this as context drops the call if the widget is gone.
    QTimer::singleShot(0, this, [this, selected] {
      const QPoint at = m_pTree->viewport()->mapFromGlobal(QCursor::pos());
      if (QTreeWidgetItem* item = CTreeSelectionRule::ItemToSelect(m_pTree->itemAt(at)))
        OnTreeItemClicked(item);
      else if (selected.isValid() && m_pTree->currentIndex() != selected)
        m_pTree->setCurrentIndex(selected);
    });
  }
  // The key is not swallowed here, so the tree still gets it.
  return QWidget::eventFilter(watched, event);
}

// --- preview

void CExprPlatform::StartTimer(int id, int periodMs) {
  // Id 1 has its own timer and any other id shares slot 0. Starting a running timer restarts it
  // with the new period.
  QTimer& timer = m_timers[id == 1 ? 1 : 0];
  timer.start(periodMs);
}

void CExprPlatform::KillTimer(int id) { m_timers[id == 1 ? 1 : 0].stop(); }

void CExprPlatform::ShowFrame(const std::uint8_t* frame, int width, int height) {
  m_pView->ShowFrame(frame, width, height, 0);
}

void CExprPlatform::SetSourceSize(int width, int height) {
  // Source pixels per view pixel: a source twice as wide as the view gives 2.0. The casts keep the
  // fraction that integer division would drop.
  m_fScaleX = static_cast<float>(width) / static_cast<float>(kViewWidth);
  m_fScaleY = static_cast<float>(height) / static_cast<float>(kViewHeight);
  m_pView->SetSourceSize(width, height);
}

void CExprPlatform::Repaint() { m_pView->update(); }

}  // namespace kestrova
