/*
 * Runs the acquisition page: the tree of groups, animals and tracks, the video view with its
 * buttons and labels, and the behaviour list. User commands refresh the pointers in m_ctx where
 * they need them and hand the work to m_pRun, which holds the test and replay state and gets this
 * page as its view for frames, labels, rows and timers. In a batch a worker posts one step per
 * track to this thread, and each test end is counted and signalled back to it. The batch closes
 * once the ended tests reach the total fixed at its start, so CheckBatchDone follows the calls
 * that can end a test.
 */
#include "pages/acquisition/track_analyze_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <chrono>

#include "core/acquisition/quorvex.h"
#include "core/acquisition/video_camera.h"
#include "core/analysis/track_analyzer.h"
#include "core/model/event_log.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"
#include "core/platform/message_payload.h"
#include "core/platform/prompt.h"
#include "core/storage/experiment.h"
#include "core/storage/platform_store.h"
#include "core/testrun/batch_runner.h"
#include "core/testrun/batch_texts.h"
#include "core/testrun/track_name_check.h"
#include "core/tracks/track_manager.h"
#include "pages/acquisition/add_track_dlg.h"
#include "pages/acquisition/batch_process_dlg.h"
#include "pages/acquisition/batch_process_progress_dlg.h"
#include "pages/acquisition/edit_animal_field_dlg.h"
#include "pages/shared/acquisition_guard.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/hover_button.h"
#include "widgets/controls/tree_ctrl_x.h"
#include "widgets/tabs/visual_item.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova {

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
// Names go into the tree through Text and come back through this, so a row's text equals the name
// it was made from. FindTrackItem and TrackOf look tracks up by that text.
std::string Utf8(const QString& text) { return text.toStdString(); }

constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 27;
// For 开始分析 alone, whose picture is 34 pixels wide where the others are 20.
constexpr int kWideButtonWidth = 41;
constexpr int kVideoWidth = 480;
constexpr int kVideoHeight = 360;
constexpr int kLabelPanelWidth = 215;

struct ButtonSpec {
  int id;
  const char* tip;
};
// The order here is the left-to-right order on the page. The constructor makes one button per
// entry and then connects by id, so an id dropped here would leave a null pointer in m_buttons at
// its connect.
const ButtonSpec kButtons[] = {
    {CTrackAnalyzeForm::kStartPlay, "开始播放"},
    {CTrackAnalyzeForm::kStopPlay, "结束播放"},
    {CTrackAnalyzeForm::kStartTest, "开始分析"},
    {CTrackAnalyzeForm::kStopTest, "结束分析"},
    {CTrackAnalyzeForm::kShowPlatform, "显示/隐藏平台"},
    {CTrackAnalyzeForm::kResample, "背景重采样"},
    {CTrackAnalyzeForm::kHeadTail, "手动切换老鼠头尾"},
    {CTrackAnalyzeForm::kCopyTrack, "复制轨迹"},
};

// The button pictures, drawn: idle dark blue, running red.
QImage ButtonPicture(int id, bool running) {
  // The wider picture holds the triangle and a ring beside it: the ring is centred at x = 25 with
  // radius 6, so it ends near 32 and fits in 34.
  const int w = id == CTrackAnalyzeForm::kStartTest ? 34 : 20, h = 20;
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = running ? QColor(220, 40, 40) : QColor(30, 60, 140);
  p.setPen(QPen(colour, 2));
  p.setBrush(colour);
  auto triangle = [&](int x0) {
    const QPointF pts[3] = {{x0 + 4.0, 3.0}, {x0 + 16.0, 10.0}, {x0 + 4.0, 17.0}};
    p.drawPolygon(pts, 3);
  };
  switch (id) {
    case CTrackAnalyzeForm::kStartPlay:
      triangle(0);
      break;
    case CTrackAnalyzeForm::kStopPlay:
      p.drawRect(5, 5, 10, 10);
      break;
    case CTrackAnalyzeForm::kStartTest:
      triangle(0);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(25, 10), 6, 6);
      break;
    case CTrackAnalyzeForm::kStopTest:
      // Stop inside the ring of 开始分析: the analysis ends, it does not pause.
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(10, 10), 8, 8);
      p.setBrush(colour);
      p.drawRect(QRectF(6.5, 6.5, 7, 7));
      break;
    case CTrackAnalyzeForm::kShowPlatform:
      p.setBrush(Qt::NoBrush);
      p.drawRect(3, 3, 14, 14);
      p.drawLine(10, 3, 10, 17);
      p.drawLine(3, 10, 17, 10);
      break;
    case CTrackAnalyzeForm::kResample:
      p.setBrush(Qt::NoBrush);
      // drawArc counts in sixteenths of a degree, hence the factor 16. The arc starts at 30
      // degrees and spans 300, which leaves a 60 degree gap on the right side.
      p.drawArc(QRectF(3, 3, 14, 14), 30 * 16, 300 * 16);
      p.drawLine(15, 3, 16, 7);
      break;
    case CTrackAnalyzeForm::kHeadTail:
      p.drawLine(3, 7, 17, 7);
      p.drawLine(3, 7, 7, 3);
      p.drawLine(3, 13, 17, 13);
      p.drawLine(17, 13, 13, 17);
      break;
    default:
      // Reached by 复制轨迹 and by an id without a case of its own: two overlapping sheets.
      p.setBrush(Qt::NoBrush);
      p.drawRect(3, 6, 10, 11);
      p.drawRect(7, 3, 10, 11);
      break;
  }
  return image;
}

// The labels to the right of the video, with the captions shown before them.
struct LabelSpec {
  int id;
  const char* caption;
};
// The order here is the order of the rows from top to bottom. LoadPlatform and ShowTrackPlace use
// 1064, 1048 and 1050 as bare numbers on m_labels, so those ids must stay in this table.
const LabelSpec kLabels[] = {
    {1064, "平台名称:"},       {kLabelSource, "视频来源:"},    {1048, "组别:"},
    {1050, "动物编号:"},       {kLabelStartTime, "开始时间:"}, {kLabelTestTime, "测试时间:"},
    {kLabelZone, "当前区域:"}, {kLabelCentreX, "中心 X:"},     {kLabelCentreY, "中心 Y:"},
};

// A label shows its text whole when it fits, else cut in the middle with the
// whole text as its tooltip; the text is kept to fit it again after a resize.
constexpr const char* kFullText = "fullText";
void FitLabelText(QLabel* label, const QString& text) {
  // The whole text is kept apart from the shown one. Layout reads it back and calls this again, so
  // a text cut in a narrow label can grow back; refitting label->text() would keep the ellipsis
  // for good.
  label->setProperty(kFullText, text);
  const QFontMetrics fm(label->font());
  // Two pixels are held back: with 100 pixels of contents a text 98 wide is shown whole and one 99
  // wide is cut.
  const int room = label->contentsRect().width() - 2;
  const QString shown =
      fm.horizontalAdvance(text) <= room ? text : fm.elidedText(text, Qt::ElideMiddle, room);
  label->setText(shown);
  label->setToolTip(shown == text ? QString() : text);
}

// Reads the number after the last "-动物 " in an animal's name, so "A-动物 12" gives 12. The last mark
// counts because a group name in front may contain the same characters. A name without the mark
// gives 0, and so does one with no digits after it.
int AnimalNumberOf(const std::string& animal) {
  const std::string mark = "-动物 ";
  const std::size_t at = animal.rfind(mark);
  if (at == std::string::npos) return 0;
  return std::atoi(animal.c_str() + at + mark.size());
}

}  // namespace

// Forwards two of the run's messages to the pages they concern and answers the others with 0.
// Messages that the page itself causes, as in OnAddTrack and OnDeleteTrack, are sent directly and
// do not pass here.
LRESULT CTrackAnalyzeForm::Outbox::OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) {
  if (id == WM_EXPERIMENT_LOCKED)
    return SendToPage(m_context.m_pExprPlatformTab, id, wParam, lParam);
  if (id == WM_TRACK_RESULTS_STORED)
    return SendToPage(m_context.m_pDataManagementTab, id, wParam, lParam);
  return 0;
}

CTrackAnalyzeForm::CTrackAnalyzeForm(CAppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_outbox(context) {
  // m_ctx has to be filled before the run is constructed from it.
  BindContext();
  m_pRun = std::make_unique<CTestRun>(m_ctx, *this);

  m_pTreeTitle = new QLabel(Text("轨迹事件"), this);
  m_pVideoTitle = new QLabel(Text("视频"), this);
  m_pListTitle = new QLabel(Text("行为记录"), this);
  QFont title = QApplication::font();
  // A font sized in points reports a pixel size of -1, so both a missing title font and a
  // point-sized one fall back to 24.
  title.setPixelSize(m_context.m_fontTitle && m_context.m_fontTitle->pixelSize() > 0
                         ? m_context.m_fontTitle->pixelSize()
                         : 24);
  // The section titles stand on the amber of the other pages' titles.
  const QColor amber = m_context.m_hbrAmber ? m_context.m_hbrAmber->color() : QColor(238, 186, 45);
  for (QLabel* t : {m_pTreeTitle, m_pVideoTitle, m_pListTitle}) {
    t->setFont(title);
    t->setAlignment(Qt::AlignCenter);
    t->setAutoFillBackground(true);
    QPalette pal = t->palette();
    pal.setColor(QPalette::Window, amber);
    t->setPalette(pal);
  }

  m_pTree = new CTreeCtrlX(this);
  m_pTree->setObjectName("trackTree");
  m_pTree->setHeaderHidden(true);
  m_pTree->setRootIsDecorated(true);
  m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // The work hangs on a click, not on a change of the current item. setCurrentItem, used when the
  // tree is filled and at each batch step, therefore moves the highlight without loading a track.
  connect(m_pTree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { OnTreeSelChanged(item); });
  // Qt gives this position in the coordinates of the viewport, not of the tree's frame, so the
  // global position is mapped from the viewport too.
  connect(m_pTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    OnTreeRClick(m_pTree->itemAt(pos), m_pTree->viewport()->mapToGlobal(pos));
  });

  m_pVideo = new CMyVideoDisplayWindow(*m_context.m_pPrompt, nullptr, nullptr, this);
  m_pVideo->SetLocked(true);
  m_pVideo->SetShowRuler(false);

  m_pList = new QTableWidget(0, 4, this);
  m_pList->setObjectName("behaviourList");
  m_pList->setHorizontalHeaderLabels(
      {Text("行为类型"), Text("时间序列(s)"), Text("行为"), Text("持续时间(s)")});
  m_pList->setShowGrid(true);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 8);

  for (const ButtonSpec& b : kButtons) {
    auto* button = new CHoverButton(this);
    button->SetIcon(ButtonPicture(b.id, false));
    button->setToolTip(Text(b.tip));
    button->setAccessibleName(Text(b.tip));
    m_buttons[b.id] = button;
  }
  connect(m_buttons[kStartPlay], &QAbstractButton::clicked, this, [this] { OnStartPlay(); });
  connect(m_buttons[kStopPlay], &QAbstractButton::clicked, this, [this] { OnStopPlay(); });
  connect(m_buttons[kStartTest], &QAbstractButton::clicked, this, [this] { OnStartTest(); });
  connect(m_buttons[kStopTest], &QAbstractButton::clicked, this, [this] { OnStopTest(); });
  connect(m_buttons[kShowPlatform], &QAbstractButton::clicked, this, [this] { OnShowPlatform(); });
  connect(m_buttons[kResample], &QAbstractButton::clicked, this,
          [this] { OnResampleBackground(); });
  connect(m_buttons[kHeadTail], &QAbstractButton::clicked, this, [this] { OnExchangeHeadTail(); });
  connect(m_buttons[kCopyTrack], &QAbstractButton::clicked, this, [this] { OnCopyTrackImage(); });
  // Stays disabled until LoadPlatform finds a platform whose TrackPosition is 1.
  m_buttons[kHeadTail]->setEnabled(false);

  m_pRecord = new QCheckBox(Text("是否录像"), this);
  m_pPlayTrack = new QRadioButton(Text("播放轨迹"), this);
  m_pPlayVideo = new QRadioButton(Text("播放录像"), this);
  connect(m_pRecord, &QCheckBox::toggled, this,
          [this](bool on) { m_pRun->SetRecordSwitch(on ? 1 : 0); });
  // toggled also fires for the button that goes off, so only the one going on sets the option: 0
  // replays the track, 1 the recording.
  connect(m_pPlayTrack, &QRadioButton::toggled, this, [this](bool on) {
    if (on) m_pRun->SetPlayOption(0);
  });
  connect(m_pPlayVideo, &QRadioButton::toggled, this, [this](bool on) {
    if (on) m_pRun->SetPlayOption(1);
  });

  for (const LabelSpec& l : kLabels) {
    m_captions[l.id] = new QLabel(Text(l.caption), this);
    m_labels[l.id] = new QLabel(this);
    m_labels[l.id]->setObjectName(QString("label%1").arg(l.id));
  }

  // A timer's index is the id that m_pRun passes to StartTimer and gets back in OnTimer, so the
  // valid ids are 0 to 2.
  for (int i = 0; i < 3; ++i) {
    connect(&m_timers[static_cast<std::size_t>(i)], &QTimer::timeout, this,
            [this, i] { OnTimer(i); });
  }
  // An empty optional means the dialog was cancelled; OnAddTrack then stops without a message.
  m_askTrackName = [this](const std::string& proposal) -> std::optional<std::string> {
    CAddTrackDlg dlg(proposal, this);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.GetTrackName();
  };
  m_batchDialog = [this] {
    CBatchProcessDlg dlg(*m_context.m_pTrackManager, *m_context.m_pPrompt,
                         m_context.m_strUserFolder, this);
    return dlg.exec() == QDialog::Accepted;
  };
  // The filter sits on the application because a key goes to whichever child has the focus, and
  // the page would miss those the child consumes. It calls m_pRun, so the run has to exist by now.
  qApp->installEventFilter(this);
  ControlsChanged();
}

CTrackAnalyzeForm::~CTrackAnalyzeForm() {
  // The filter uses m_pRun and asks which widgets belong to the page, so it goes before either is
  // torn down.
  qApp->removeEventFilter(this);
  // The worker waits on the batch event: it goes before anything it uses.
  if (m_pBatch) m_pBatch->Stop();
  m_pBatch.reset();
  for (QTimer& t : m_timers) t.stop();
}

// Copies plain pointers out of the owning pointers in the context. When one of those is replaced
// the copy here is stale until this runs again, which is why handlers call it before they use the
// run. An object that does not exist is passed as null. The flags go by address, so what the run
// writes reaches the context itself.
void CTrackAnalyzeForm::BindContext() {
  m_ctx.platform = m_context.m_pPlatformSetting.get();
  m_ctx.tracks = m_context.m_pTrackManager.get();
  m_ctx.platformStore = m_context.m_pPlatformStore.get();
  m_ctx.experiment = m_context.m_pExperiment.get();
  m_ctx.samples = m_context.m_pTrackPointBuffer.get();
  m_ctx.events = m_context.m_pEventLog.get();
  m_ctx.detector = m_context.m_pQuorvex.get();
  m_ctx.camera = m_context.m_pVideoCamera.get();
  m_ctx.prompt = m_context.m_pPrompt;
  m_ctx.outbox = &m_outbox;
  m_ctx.modifiedFlags = &m_context.m_nModifiedFlags;
  m_ctx.platformDirty = &m_context.m_dwPlatformDirty;
  m_ctx.experimentMode = &m_context.m_nExperimentMode;
  m_ctx.experimentStarted = &m_context.m_bExperimentStarted;
  m_ctx.testRunning = &m_context.m_bTestRunning;
  m_ctx.userFolder = m_context.m_strUserFolder;
  m_ctx.experimentName = m_strExprName;
  // Only ends inside a batch are counted, since CheckBatchDone compares the count with the number
  // of tracks. The event wakes the batch worker, which waits for this end before it goes on.
  m_ctx.testEnded = [this] {
    if (m_bBatchActive) ++m_nBatchEnded;
    if (m_pBatch) m_pBatch->GetEvent().Set();
  };
}

LRESULT CTrackAnalyzeForm::OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) {
  // A message may announce that objects in the context were replaced, so the pointers are renewed
  // before any case uses the run.
  BindContext();
  switch (id) {
    case WM_EXPERIMENT_OPENED:
      OnExperimentOpened();
      return 1;
    case WM_DESIGN_CHANGED:
      OnDesignChanged(wParam, lParam);
      return 1;
    case WM_SHAPE_EDITED:
      LoadPlatform();
      return 1;
    case WM_TAB_CLICKED:
      // Only the highlight moves here; the shown image, the behaviour list and the run's selected
      // track stay as they are.
      if (lParam == 2 && m_pRoot) m_pTree->setCurrentItem(m_pRoot);
      return 1;
    case WM_EXIT_DURING_TEST:
      return OnExitDuringTest(wParam);
    case WM_PLATFORM_PARAMS_CHANGED:
      // The analyzer belongs to the current track and is found by its name. With no current track
      // or no analyzer for it there is nothing to reload, and the message still counts as handled.
      if (CTrackRecord* track = m_pRun->GetCurrentTrack(); track && m_context.m_pTrackManager) {
        if (CTrackAnalyzer* a = m_context.m_pTrackManager->FindAnalyzer(track->GetTrackName()))
          a->LoadParameters();
      }
      return 1;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- layout

void CTrackAnalyzeForm::OnInitialUpdate() {
  // showEvent comes each time the page is shown; the flag limits this to the first time, and later
  // size changes go through resizeEvent.
  if (m_bInitialised) return;
  m_bInitialised = true;
  Layout();
}

void CTrackAnalyzeForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OnInitialUpdate();
}

void CTrackAnalyzeForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!isMinimized()) Layout();
}

void CTrackAnalyzeForm::Layout() {
  // Below 900 by 600 the page is laid out as if it had that size, so the widths and heights taken
  // off it stay positive and the page is clipped instead. At 1000 by 800 the tree column is 300
  // wide and the list starts at 608.
  const int w = std::max(width(), 900), h = std::max(height(), 600);
  const int left = w * 30 / 100;
  const int listTop = h * 76 / 100;
  const int titleH = 30;
  m_pTreeTitle->setGeometry(8, 0, left - 8, titleH);
  m_pTree->setGeometry(8, titleH, left - 8, h - titleH - 8);

  const int middle = left + 8;
  m_pVideoTitle->setGeometry(middle, 0, w - middle - 8, titleH);
  int x = middle;
  for (const ButtonSpec& b : kButtons) {
    const int bw = b.id == kStartTest ? kWideButtonWidth : kButtonWidth;
    m_buttons[b.id]->setGeometry(x, titleH, bw, kButtonHeight);
    // Buttons stand 3 pixels apart, with 13 more after 开始分析 to set the group off. Counted from the
    // first, the offsets run 0, 30, 60, then 60 + 41 + 13 + 3 = 117.
    x += bw + (b.id == kStartTest ? 13 : 0) + 3;
  }
  const int panelRight = w - kLabelPanelWidth;
  const int freeTop = 56, freeBottom = listTop - 34;
  // The video takes the room between the tree and the label panel, at most 480 by 360, and is
  // centred in it. On a page of 1000 by 800, middle is 308 and panelRight 785, so the width is 785
  // - 308 - 8 = 469. The free height of 510 is cut to 360.
  const int vw = std::min(kVideoWidth, std::max(panelRight - middle - 8, 160));
  const int vh = std::min(kVideoHeight, std::max(freeBottom - freeTop - 8, 120));
  m_pVideo->setGeometry(middle + (panelRight - middle - vw) / 2,
                        freeTop + (freeBottom - freeTop - vh) / 2, vw, vh);
  m_pVideo->SetWindowSize(vw, vh);

  const QFontMetrics fm(font());
  const int rowH = fm.height() + 8;
  int y = freeTop;
  const int captionW = fm.horizontalAdvance(Text("平台名称:")) + 12;
  for (const LabelSpec& l : kLabels) {
    m_captions[l.id]->setGeometry(panelRight + 8, y, captionW, rowH);
    m_labels[l.id]->setGeometry(panelRight + 8 + captionW, y, kLabelPanelWidth - captionW - 16,
                                rowH);
    // A label has this property only once a text was set. The refit has to follow setGeometry,
    // because it measures the label's new width.
    if (const QVariant full = m_labels[l.id]->property(kFullText); full.isValid())
      FitLabelText(m_labels[l.id], full.toString());
    y += rowH;
  }
  y += 6;
  m_pRecord->setGeometry(panelRight + 8, y, kLabelPanelWidth - 16, rowH);
  y += rowH;
  m_pPlayTrack->setGeometry(panelRight + 8, y, kLabelPanelWidth - 16, rowH);
  y += rowH;
  m_pPlayVideo->setGeometry(panelRight + 8, y, kLabelPanelWidth - 16, rowH);

  const int listW = w - middle - 8;
  m_pListTitle->setGeometry(middle, listTop, listW, titleH);
  m_pList->setGeometry(middle, listTop + titleH, listW, h - listTop - titleH - 8);
  // The columns share what the vertical scroll bar leaves, so a long list
  // needs no horizontal one.
  const int scrollBar = m_pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Five shares, of which the third column takes two. With a list 684 wide and a scroll bar of 16,
  // a share is 664 / 5 = 132 and the columns fill 660. A share never drops below 40.
  const int unit = std::max((listW - 4 - scrollBar) / 5, 40);
  m_pList->setColumnWidth(0, unit);
  m_pList->setColumnWidth(1, unit);
  m_pList->setColumnWidth(2, unit * 2);
  m_pList->setColumnWidth(3, unit);
}

void CTrackAnalyzeForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(),
                   m_context.m_hbrWhite ? m_context.m_hbrWhite->color() : QColor(Qt::white));
  // The coloured band behind the video is taken from where Layout put the tree and the list title,
  // so it follows them. The label panel on the right stays white.
  const int left = m_pTree->geometry().right();
  const int bottom = m_pListTitle->geometry().top() - 2;
  painter.fillRect(QRect(QPoint(left + 1, 56), QPoint(width() - kLabelPanelWidth, bottom)),
                   QColor(156, 237, 232));
}

// ---------------------------------------------------------------- tree

QTreeWidgetItem* CTrackAnalyzeForm::AddItem(QTreeWidgetItem* parent, const std::string& text,
                                            int level) {
  // An item without a parent becomes a top-level row. The tree owns the item either way.
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTree);
  item->setText(0, Text(text));
  // The level is what tells the kinds of row apart: the menu, TrackOf and FindTrackItem read it
  // instead of judging by depth or text.
  item->setData(0, kLevelRole, level);
  return item;
}

void CTrackAnalyzeForm::FillTree(bool everyGroup) {
  // This deletes the items, so an item pointer kept from before is dead afterwards; m_pRoot is
  // replaced on the next line for that reason.
  m_pTree->DeleteAllItems();
  m_pRoot = AddItem(nullptr, m_strExprName, kRootLevel);
  if (m_context.m_pExperimentDesign) {
    for (int i = 0; i < m_context.m_pExperimentDesign->GetGroupCount(); ++i) {
      std::string name;
      int count = 0;
      std::vector<std::string> values;
      m_context.m_pExperimentDesign->GetGroup(i, name, count, values);
      // Animals are looked up by the group's order value, not by its index i; the two need not be
      // equal.
      const auto& animals = m_context.m_pExperimentDesign->GetAnimals(
          m_context.m_pExperimentDesign->GetGroupOrder(i));
      // An opened experiment lists its empty groups too, while a rebuild after a design change
      // leaves them out.
      if (animals.empty() && !everyGroup) continue;
      QTreeWidgetItem* group = AddItem(m_pRoot, name, kGroupLevel);
      for (const auto& animal : animals) {
        QTreeWidgetItem* a = AddItem(group, animal->GetName(), kAnimalLevel);
        if (m_context.m_pTrackManager) {
          for (const std::string& t :
               m_context.m_pTrackManager->GetTrackNamesOfAnimal(animal->GetName())) {
            AddItem(a, t, kTrackLevel);
            const CTrackRecord* r = m_context.m_pTrackManager->FindTrack(t);
            // The look is set by track name, so it comes after the row was added.
            if (r && r->HasData) m_pTree->SetItemLook(t, kLookTested);
          }
        }
        a->setExpanded(true);
      }
      group->setExpanded(true);
    }
  }
  m_pRoot->setExpanded(true);
  m_pTree->setCurrentItem(m_pRoot);
  m_bTreeBuilt = true;
}

void CTrackAnalyzeForm::BuildExperimentTree(bool rebuild) {
  if (rebuild) {
    FillTree(false);
    return;
  }
  // Without a rebuild only the experiment's name is renewed, and groups, animals and tracks keep
  // their rows and their looks. When there is no tree yet, the root is added alone.
  if (m_bTreeBuilt && m_pRoot) {
    m_pRoot->setText(0, Text(m_strExprName));
  } else {
    m_pRoot = AddItem(nullptr, m_strExprName, kRootLevel);
    m_bTreeBuilt = true;
  }
}

void CTrackAnalyzeForm::OnDesignChanged(WPARAM wParam, LPARAM lParam) {
  // The payload is read as a name only when wParam is 0. With wParam 0 and lParam 0 the present
  // name stays; any other wParam asks for a rebuild from the design.
  if (wParam == 0 && lParam != 0) m_strExprName = UnpackPayload<WM_DESIGN_CHANGED>(lParam);
  BuildExperimentTree(wParam != 0);
}

void CTrackAnalyzeForm::OnExperimentOpened() {
  m_pRun->SetRecordSwitch(0);
  ControlsChanged();
  m_pTree->DeleteAllItems();
  // DeleteAllItems took the root with it, and the pointer must not outlive it until FillTree sets
  // a new one.
  m_pRoot = nullptr;
  if (m_context.m_pPlatformSetting) LoadPlatform();
  // The name is taken before FillTree, which writes it into the root row.
  if (m_context.m_pExperiment) m_strExprName = m_context.m_pExperiment->GetName();
  FillTree(true);
}

void CTrackAnalyzeForm::LoadPlatform() {
  // The shapes go before the test for a platform, so without one the view keeps no zones of the
  // last.
  m_pVideo->ClearShapes();
  CPlatformSetting* p = m_context.m_pPlatformSetting.get();
  if (p == nullptr) return;
  FitLabelText(m_labels[1064], Text(p->GetName()));
  // The run and the view get the same frame size. ClearView builds its white image from the run's
  // copy, so it covers the area the zones are drawn for. CheckBatchDone calls LoadPlatform to
  // bring this size back after a batch.
  m_pRun->SetFrameSize(p->VideoWidth, p->VideoHeight);
  m_pVideo->SetRuler(p->GetRuler());
  m_pVideo->SetSourceSize(p->VideoWidth, p->VideoHeight);
  // Each of these three may be missing in a platform and is then left out.
  for (const CShapeRef& z : {p->GetOutline(), p->GetStartZone(), p->GetEndZone()}) {
    if (z) m_pVideo->AddShape(z);
  }
  CShapeRef zone;
  std::string name;
  for (int i = 0; i < p->GetPriorityZoneCount(); ++i)
    if (p->GetPriorityZone(i, zone, name)) m_pVideo->AddShape(zone);
  for (int i = 0; i < p->GetGeneralZoneCount(); ++i)
    if (p->GetGeneralZone(i, zone, name)) m_pVideo->AddShape(zone);
  for (int i = 0; i < p->GetInterestZoneCount(); ++i)
    if (p->GetInterestZone(i, zone)) m_pVideo->AddShape(zone);
  for (int i = 0; i < p->GetHiddenZoneCount(); ++i)
    if (p->GetHiddenZone(i, zone)) m_pVideo->AddShape(zone);
  m_buttons[kHeadTail]->setEnabled(p->TrackPosition == 1);
}

QTreeWidgetItem* CTrackAnalyzeForm::FindTrackItem(const std::string& name) const {
  for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
    // The level is compared as well as the text, because a group or an animal may carry the same
    // text as a track.
    if ((*it)->data(0, kLevelRole).toInt() == kTrackLevel && Utf8((*it)->text(0)) == name)
      return *it;
  }
  return nullptr;
}

// Answers null for a null item, for a row that is not a track and for a page without a track
// manager, so callers need just one test. The record belongs to the manager and must not be
// deleted here.
CTrackRecord* CTrackAnalyzeForm::TrackOf(QTreeWidgetItem* item) const {
  if (item == nullptr || item->data(0, kLevelRole).toInt() != kTrackLevel ||
      !m_context.m_pTrackManager)
    return nullptr;
  return m_context.m_pTrackManager->FindTrack(Utf8(item->text(0)));
}

void CTrackAnalyzeForm::OnTreeSelChanged(QTreeWidgetItem* item) {
  BindContext();
  // During a test or a replay a click must not change the selected track or the image under it.
  if (m_pRun->GetState() != CTestRun::kIdle || item == nullptr) return;
  CTrackRecord* track = TrackOf(item);
  if (track == nullptr) {
    ClearView();
    ControlsChanged();
    return;
  }
  // The track is selected before its data is looked at, because OnStartTest names no track: an
  // untested one must be known to the run as well.
  m_pRun->SelectTrack(track);
  ShowTrackPlace(item);
  if (!track->HasData) {
    ClearView();
    m_pRun->SetPlayRadiosEnabled(false);
    return;
  }
  // Loading another track's data would replace a test still waiting to be stored.
  if (!m_pRun->StorePendingTest()) return;
  if (m_context.m_pTrackManager->LoadTrackEvents(*track)) {
    // The list is filled before the log is cleared. The log is the one the run also gets through
    // m_ctx, so the loaded events must not stay in it.
    m_pRun->FillBehaviourList();
    m_context.m_pEventLog->Clear();
  } else {
    m_pRun->ClearBehaviourList();
  }
  if (m_context.m_pTrackManager->LoadTrackPoints(*track)) m_pRun->DrawResultImage();
  m_pRun->SetPlayRadiosEnabled(true);
  // A negative option means that none was chosen yet; the track is then the default.
  // ControlsChanged below carries the choice to the radio buttons.
  if (m_pRun->GetPlayOption() < 0) m_pRun->SetPlayOption(0);
  ControlsChanged();
}

void CTrackAnalyzeForm::OnTreeRClick(QTreeWidgetItem* item, const QPoint& globalPos) {
  if (item == nullptr) return;
  QMenu menu(this);
  const int level = item->data(0, kLevelRole).toInt();
  // While a test, a replay or a batch runs the commands are shown disabled.
  const bool idle = !IsBusy();
  if (level == kRootLevel) {
    menu.addAction(Text("批处理录像"), this, [this] { OnBatchProcess(); })->setEnabled(idle);
  } else if (level == kAnimalLevel) {
    menu.addAction(Text("添加新轨迹"), this, [this, item] { OnAddTrack(item); })->setEnabled(idle);
    QAction* edit =
        menu.addAction(Text("编辑动物属性"), this, [this, item] { OnEditAnimalField(item); });
    Animal* animal = nullptr;
    // The order of the terms matters: animal is set only when FindAnimal succeeds, and only then
    // may its fields be counted.
    edit->setEnabled(idle && m_context.m_pExperimentDesign &&
                     m_context.m_pExperimentDesign->FindAnimal(Utf8(item->text(0)), animal) &&
                     animal->GetFieldCount() > 0);
  } else if (level == kTrackLevel) {
    CTrackRecord* track = TrackOf(item);
    // A track without data has nothing to delete, so it gets no menu at all.
    if (track == nullptr || !track->HasData) return;
    menu.addAction(Text("删除轨迹"), this, [this, item] { OnDeleteTrack(item); })->setEnabled(idle);
  } else {
    return;
  }
  // The menu runs its own event loop, so a test or a batch can change state while it is open. The
  // handlers therefore ask IsBusy again and do not rely on the enabled state.
  menu.exec(globalPos);
}

// ---------------------------------------------------------------- commands

void CTrackAnalyzeForm::OnTimer(int id) {
  BindContext();
  m_pRun->OnTimer(id);
  // A tick can end the last test of a batch. Outside a batch this call returns at once.
  CheckBatchDone();
}

void CTrackAnalyzeForm::OnStartPlay() {
  BindContext();
  if (m_pRun->GetState() != CTestRun::kIdle) return;
  QTreeWidgetItem* item = m_pTree->currentItem();
  CTrackRecord* track = TrackOf(item);
  // This test also covers an empty selection, which ShowTrackPlace could not take.
  if (track == nullptr) return;
  ShowTrackPlace(item);
  m_pRun->OnStartPlay(track);
  ControlsChanged();
}

// Takes group and animal from the rows above the track, so trackItem must not be null. A missing
// parent shows an empty group and the number 0.
void CTrackAnalyzeForm::ShowTrackPlace(QTreeWidgetItem* trackItem) {
  QTreeWidgetItem* animal = trackItem->parent();
  QTreeWidgetItem* group = animal ? animal->parent() : nullptr;
  FitLabelText(m_labels[1048], group ? group->text(0) : QString());
  FitLabelText(m_labels[1050], QString::number(animal ? AnimalNumberOf(Utf8(animal->text(0))) : 0));
}

void CTrackAnalyzeForm::OnStopPlay() {
  BindContext();
  m_pRun->OnStopPlay();
  // Stopping by hand ends the running test too, and in a batch that may be the last one.
  CheckBatchDone();
}

void CTrackAnalyzeForm::OnStartTest() {
  BindContext();
  m_pRun->OnStartTest();
}

void CTrackAnalyzeForm::OnStopTest() {
  BindContext();
  m_pRun->AskStopTest();
  CheckBatchDone();
}

void CTrackAnalyzeForm::OnShowPlatform() {
  m_bShowZones = !m_bShowZones;
  m_pVideo->SetShowZones(m_bShowZones);
}

void CTrackAnalyzeForm::OnResampleBackground() {
  BindContext();
  m_pRun->ResampleBackground();
}

void CTrackAnalyzeForm::OnExchangeHeadTail() {
  if (m_context.m_pQuorvex) m_context.m_pQuorvex->ExchangeMouseHeadTail();
}

void CTrackAnalyzeForm::OnCopyTrackImage() {
  QApplication::clipboard()->setImage(m_pVideo->Compose());
  m_context.m_pPrompt->MessageBox("轨迹图复制成功,请将其黏贴至画图工具", "复制轨迹图",
                                  MB_OK | MB_ICONINFORMATION);
}

void CTrackAnalyzeForm::OnAddTrack(QTreeWidgetItem* animalItem) {
  BindContext();
  if (animalItem == nullptr || animalItem->data(0, kLevelRole).toInt() != kAnimalLevel) return;
  if (CAcquisitionGuard::Refuses(IsBusy(), m_context.m_pPrompt, "添加新轨迹", "添加新轨迹")) return;
  if (!m_context.m_pPlatformSetting) {
    m_context.m_pPrompt->MessageBox("请先设置识别参数", "添加新轨迹", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!m_context.m_pPlatformSetting->GetOutline()) {
    m_context.m_pPrompt->MessageBox("请先设置平台轮廓图", "添加新轨迹", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!m_context.m_pTrackManager) return;
  const std::string animal = Utf8(animalItem->text(0));
  // The proposal counts the rows already under the animal: with two tracks the third is offered as
  // the animal's name plus "-3". The user may change it, so the answer is checked below.
  const std::string proposal = animal + "-" + std::to_string(animalItem->childCount() + 1);
  const std::optional<std::string> name = m_askTrackName(proposal);
  if (!name) return;
  // The name is part of the recording's file name, and tracks are found by name.
  if (const std::string why = CheckNewTrackName(*m_context.m_pTrackManager, *name); !why.empty()) {
    m_context.m_pPrompt->MessageBox(why, "添加新轨迹", MB_OK | MB_ICONWARNING);
    return;
  }
  auto record = std::make_unique<CTrackRecord>(animal);
  // The record keeps the name of the platform that is current when the track is made.
  record->SetPlatformName(m_context.m_pPlatformSetting->GetName());
  record->SetTrackName(*name);
  // The record is moved into the manager, so nothing after this line may use it; the row is made
  // from the name alone, and only when the manager accepted the track.
  if (!m_context.m_pTrackManager->AddTrack(std::move(record))) return;
  AddItem(animalItem, *name, kTrackLevel);
  animalItem->setExpanded(true);
  m_context.m_nModifiedFlags |= kModifiedTracks;
  // In a new experiment the first page is told to lock as soon as a track exists. The message goes
  // out with every further track as well.
  if (m_context.m_nExperimentMode == kExperimentNew)
    SendToPage(m_context.m_pNewExprFormTab, WM_EXPERIMENT_LOCKED);
}

void CTrackAnalyzeForm::OnEditAnimalField(QTreeWidgetItem* animalItem) {
  if (animalItem == nullptr || !m_context.m_pExperimentDesign || !m_context.m_pPlatformSetting)
    return;
  if (CAcquisitionGuard::Refuses(IsBusy(), m_context.m_pPrompt, "编辑动物属性", "编辑动物属性"))
    return;
  Animal* animal = nullptr;
  // The animal belongs to the design; the dialog works on it by reference, without a copy.
  if (!m_context.m_pExperimentDesign->FindAnimal(Utf8(animalItem->text(0)), animal)) return;
  CEditAnimalFieldDlg dlg(*animal, *m_context.m_pPlatformSetting, m_context.m_pExperiment.get(),
                          *m_context.m_pExperimentDesign, this);
  // The result is not needed, because finished edits are already stored when the dialog closes.
  dlg.exec();
}

void CTrackAnalyzeForm::OnDeleteTrack(QTreeWidgetItem* trackItem) {
  BindContext();
  CTrackRecord* track = TrackOf(trackItem);
  if (track == nullptr) return;
  if (CAcquisitionGuard::Refuses(IsBusy(), m_context.m_pPrompt, "删除轨迹", "删除轨迹")) return;
  // Copied before the delete, so that the steps after it do not depend on the track record.
  const std::string name = track->GetTrackName();
  if (m_context.m_pPrompt->MessageBox("是否删除轨迹:" + name, "删除轨迹",
                                      MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // Only a delete that happened changes the look and the modified flag.
  if (!m_pRun->DeleteTrackData(name)) return;
  SendToPage(m_context.m_pDataManagementTab, WM_TRACK_RESULTS_STORED);
  // Only the track's data is gone. Its row stays in the tree and returns to the untested look.
  m_pTree->SetItemLook(name, kLookUntested);
  m_context.m_nModifiedFlags |= kModifiedTracks;
}

// ---------------------------------------------------------------- batch

bool CTrackAnalyzeForm::IsBatchRunning() const {
  // Both are asked because they end at different times: the worker is done once the last step was
  // handed on, while the batch stays active until that step's test has ended.
  return m_bBatchActive || (m_pBatch && m_pBatch->IsRunning());
}

void CTrackAnalyzeForm::OnBatchProcess() {
  BindContext();
  if (CAcquisitionGuard::Refuses(IsBusy(), m_context.m_pPrompt, "批处理录像", "批处理录像")) return;
  if (!m_context.m_pTrackManager || IsBatchRunning() || m_pRun->GetState() != CTestRun::kIdle)
    return;
  // Asked once here, not before every track of the batch.
  if (!m_pRun->SavePlatformBeforeTest()) return;
  if (!m_batchDialog || !m_batchDialog()) return;
  if (m_context.m_pPlatformSetting) LoadPlatform();
  // A batch never records. ControlsChanged then shows the switch as off.
  m_pRun->SetRecordSwitch(0);
  ControlsChanged();
  // The page's tab stays disabled for the length of the batch; BatchFinished enables it again.
  if (m_context.m_pTrackAnalyzeFormTab) m_context.m_pTrackAnalyzeFormTab->Enable(false);
  const std::vector<std::string> names = m_context.m_pTrackManager->GetAllTrackNames();
  m_pProgress = std::make_unique<CBatchProcessProgressDlg>(static_cast<int>(names.size()),
                                                           *m_context.m_pPrompt, this);
  m_pProgress->show();
  // An earlier runner is stopped here, before the assignment below destroys it.
  if (m_pBatch) m_pBatch->Stop();
  m_pRun->ResetBatchTally();
  // The total is fixed from the same list the worker gets, and the end of the batch is measured
  // against it. With no tracks it is 0, and the first CheckBatchDone already reports the end.
  m_nBatchTotal = static_cast<int>(names.size());
  m_nBatchEnded = 0;
  m_bBatchActive = true;
  // Replacing the token expires the weak pointers of an earlier batch, so its calls still waiting
  // in the event queue do nothing.
  m_pBatchAlive = std::make_shared<bool>(true);
  // The posted calls hold the token weakly; a shared copy would keep it alive and no call would
  // ever be dropped. It is tested on this page's thread, where it is also reset, so it cannot
  // expire between test and call.
  std::weak_ptr<bool> alive = m_pBatchAlive;
  auto post = [this, alive](std::function<void()> call) {
    // Runs on this page's thread; dropped when the page or its batch is gone.
    QMetaObject::invokeMethod(
        this,
        [alive, call = std::move(call)] {
          if (!alive.expired()) call();
        },
        Qt::QueuedConnection);
  };
  m_pBatch = std::make_unique<CBatchRunner>(
      names, post, [this](const std::string& t) { BatchStep(t); }, [this] { BatchFinished(); });
  m_bBatchActive = true;
  // The shared flag is set before the worker starts, so other pages see the batch from its first
  // step on.
  UpdateBusy();
  m_pBatch->Start();
}

void CTrackAnalyzeForm::BatchStep(const std::string& name) {
  BindContext();
  // A name that is no longer known goes to the run as null. The step still gives a line for the
  // progress window, and the batch goes on.
  CTrackRecord* track =
      m_context.m_pTrackManager ? m_context.m_pTrackManager->FindTrack(name) : nullptr;
  if (QTreeWidgetItem* item = FindTrackItem(name)) m_pTree->setCurrentItem(item);
  bool ok = false;
  const std::string line = m_pRun->BatchStep(track, ok);
  if (m_pProgress) {
    m_pProgress->AddLine(line);
    m_pProgress->Step();
  }
  // The test may have ended within the step itself, and after the last step no timer tick need
  // follow to notice it.
  CheckBatchDone();
}

LRESULT CTrackAnalyzeForm::OnExitDuringTest(WPARAM step) {
  // Read once, before the steps below change the run's state.
  const bool testing = m_pRun->GetState() == CTestRun::kTesting;
  switch (step) {
    case kExitQuery:
      if (!testing && !m_bBatchActive) return 0;
      // Nothing is measured while the question is shown.
      m_pRun->PauseSource();
      return 1;
    case kExitEndTest:
      // The worker goes first, and a step it already handed on is dropped, so
      // no further test is armed.
      if (m_pBatch) m_pBatch->Stop();
      m_pBatchAlive.reset();
      if (m_bBatchActive) {
        // Cleared before BatchFinished, so the CheckBatchDone inside it returns at once and no
        // summary box comes up while the program closes. The test end caused by OnStopPlay is then
        // not counted either.
        m_bBatchActive = false;
        BatchFinished();
      }
      if (testing) m_pRun->OnStopPlay();
      return 1;
    case kExitResume:
      m_pRun->ResumeSource();
      return 1;
    default:
      return 0;
  }
}

void CTrackAnalyzeForm::BatchFinished() {
  if (m_context.m_pTrackAnalyzeFormTab) m_context.m_pTrackAnalyzeFormTab->Enable(true);
  // Every step was handed on; a batch whose last test still runs ends at that
  // test's end, with its summary.
  if (m_pRun->GetState() != CTestRun::kTesting) {
    // CheckBatchDone needs the flag still set, or the summary would be lost; the flag is cleared
    // afterwards for a batch whose count fell short. While a test runs neither happens, and the
    // batch stays active until that test ends.
    CheckBatchDone();
    m_bBatchActive = false;
  }
  UpdateBusy();
}

void CTrackAnalyzeForm::CheckBatchDone() {
  if (!m_bBatchActive || m_nBatchEnded < m_nBatchTotal) return;
  // Cleared first, because the message box below lets timers run: a second call from OnTimer then
  // stops at the test above and the summary is shown once.
  m_bBatchActive = false;
  // The view and the frame size are the platform's again.
  if (m_context.m_pPlatformSetting) LoadPlatform();
  // A test end that was not counted as stored failed, whatever ended it.
  const int tested = m_pRun->GetBatchTally().tested;
  // With 5 tracks of which 3 were stored, 2 count as failed, and the box shows a warning instead
  // of plain information.
  const int failed = m_nBatchTotal - tested;
  const std::string summary = BatchSummaryText(tested, failed);
  if (m_pProgress) m_pProgress->AddLine(summary);
  UpdateBusy();
  m_context.m_pPrompt->MessageBox(summary, "批处理录像",
                                  MB_OK | (failed > 0 ? MB_ICONWARNING : MB_ICONINFORMATION));
}

// The flag in the context is a copy for the other pages and is only as fresh as the last call, so
// a change to what IsBusy depends on has to be followed by this.
void CTrackAnalyzeForm::UpdateBusy() { m_context.m_bAcquisitionBusy = IsBusy(); }

// ---------------------------------------------------------------- keys

bool CTrackAnalyzeForm::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
      m_pRun->IsStarted()) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys are taken only from this page and its children. isAncestorOf is false for widgets of
    // another window, so typing in a dialog scores no behaviour.
    if (w && (w == this || isAncestorOf(w))) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (event->type() == QEvent::KeyPress && !key->text().isEmpty()) {
        // The press is read from its text, so case and symbols count: "a" gives 'a' and Shift with
        // it 'A'. Keys without text, such as the arrows, are skipped above.
        m_pRun->OnBehaviourKeyDown(key->text().at(0).toLatin1());
      } else if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() &&
                 key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
        // The release is read from the key code, which ignores Shift: releasing C gives 'A' + 2 =
        // 'C' in either case. Releases that come from auto-repeat are left out, so a held key ends
        // once.
        m_pRun->OnBehaviourKeyUp('A' + (key->key() - Qt::Key_A));
      }
    }
  }
  // The event is passed on, so the focused widget still gets the key.
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- view

QLabel* CTrackAnalyzeForm::Label(int id) const {
  // Looks up with find, since operator[] would add a null entry for an unknown id. SetLabel
  // ignores ids without a label.
  auto it = m_labels.find(id);
  return it == m_labels.end() ? nullptr : it->second;
}

QAbstractButton* CTrackAnalyzeForm::ButtonById(int id) const {
  auto it = m_buttons.find(id);
  return it == m_buttons.end() ? nullptr : it->second;
}

void CTrackAnalyzeForm::SetLabel(int id, const std::string& text) {
  if (QLabel* l = Label(id)) FitLabelText(l, Text(text));
}

void CTrackAnalyzeForm::BehaviourListChanged() {
  const auto& rows = m_pRun->GetBehaviourList().GetRows();
  // The table is written anew from the run's rows each time. setItem takes ownership of the new
  // item and deletes the one it replaces, so nothing is left over.
  m_pList->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const BehaviourRow& row = rows[static_cast<std::size_t>(r)];
    int c = 0;
    // The four fields stand in the order of the column headers set in the constructor.
    for (const std::string* cell : {&row.kind, &row.time, &row.text, &row.value}) {
      auto* item = new QTableWidgetItem(Text(*cell));
      item->setTextAlignment(Qt::AlignCenter);
      m_pList->setItem(r, c++, item);
    }
  }
  // The row just inserted comes into view; it need not be the last one.
  const int added = m_pRun->GetBehaviourList().GetLastAdded();
  // A negative index, or one past the end, leaves the scroll position alone.
  if (added >= 0 && added < m_pList->rowCount()) {
    // The scroll range follows the new row count only once the view is laid out.
    m_pList->doItemsLayout();
    m_pList->scrollToItem(m_pList->item(added, 0));
  }
}

void CTrackAnalyzeForm::SetTrackLook(const std::string& track, int look) {
  m_pTree->SetItemLook(track, look);
}

void CTrackAnalyzeForm::ShowFrame(const char* frame, int width, int height) {
  m_pVideo->ShowFrame(reinterpret_cast<const std::uint8_t*>(frame), width, height, 0);
}

void CTrackAnalyzeForm::ShowImage(const cv::Mat& image) {
  if (image.empty() || image.type() != CV_8UC3) return;
  // ShowFrame gets no row stride and so expects the rows packed one after another. A Mat that is a
  // cut-out of a larger one has gaps between its rows; clone packs them. A continuous image is
  // passed on without a copy.
  const cv::Mat whole = image.isContinuous() ? image : image.clone();
  m_pVideo->ShowFrame(whole.data, whole.cols, whole.rows, 0);
}

void CTrackAnalyzeForm::ClearView() {
  // Mat takes rows before columns, hence height first. The white image has the frame's size, so
  // the zones over it keep their scale.
  cv::Mat white(m_pRun->GetFrameHeight(), m_pRun->GetFrameWidth(), CV_8UC3,
                cv::Scalar(255, 255, 255));
  ShowImage(white);
}

void CTrackAnalyzeForm::SetSourceSize(int width, int height) {
  m_pVideo->SetSourceSize(width, height);
}

void CTrackAnalyzeForm::StartTimer(int id, int periodMs) {
  // Ids outside 0 to 2 are ignored. Starting a timer that already runs restarts it with the new
  // period.
  if (id >= 0 && id < 3) m_timers[static_cast<std::size_t>(id)].start(periodMs);
}

void CTrackAnalyzeForm::KillTimer(int id) {
  if (id >= 0 && id < 3) m_timers[static_cast<std::size_t>(id)].stop();
}

void CTrackAnalyzeForm::ControlsChanged() {
  UpdateBusy();
  // setChecked would fire toggled, and its handlers would write back into the run the very state
  // being shown here.
  const QSignalBlocker b1(m_pRecord), b2(m_pPlayTrack), b3(m_pPlayVideo);
  m_pRecord->setChecked(m_pRun->GetRecordSwitch() == 1);
  m_pRecord->setEnabled(m_pRun->IsRecordSwitchEnabled());
  const bool radios = m_pRun->ArePlayRadiosEnabled();
  m_pPlayTrack->setEnabled(radios);
  m_pPlayVideo->setEnabled(radios);
  // Qt does not let the checked button of an exclusive pair be unchecked by itself. With the
  // pairing off for a moment, a play option below 0 can show both buttons empty.
  m_pPlayTrack->setAutoExclusive(false);
  m_pPlayVideo->setAutoExclusive(false);
  m_pPlayTrack->setChecked(m_pRun->GetPlayOption() == 0);
  m_pPlayVideo->setChecked(m_pRun->GetPlayOption() == 1);
  m_pPlayTrack->setAutoExclusive(true);
  m_pPlayVideo->setAutoExclusive(true);
  // The running images: 开始播放 while a source plays, 开始分析 and 结束分析 while a test runs.
  const int state = m_pRun->GetState();
  const bool testing = state == CTestRun::kTesting;
  for (int id : {int(kStartPlay), int(kStopPlay), int(kStartTest), int(kStopTest)}) {
    // 开始播放 is red during a test as well, since the source plays then too; the two analysis buttons
    // are red only during a test. 结束播放 has no running state and stays blue.
    const bool running = id == kStartPlay ? state != CTestRun::kIdle
                                          : (id == kStartTest || id == kStopTest) && testing;
    // A picture is drawn again only when the button's state has changed.
    if (m_buttonRunning[id] == running) continue;
    m_buttonRunning[id] = running;
    // The cast holds because the constructor puts nothing but CHoverButton objects into m_buttons.
    static_cast<CHoverButton*>(m_buttons[id])->SetIcon(ButtonPicture(id, running));
  }
}

}  // namespace kestrova
