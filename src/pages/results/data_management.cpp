/*
 * Shows the result grid beside a checkable tree of metrics and connects the command buttons to the
 * rules that fill the grid's model. The constructor builds the widgets, then the rules on the
 * grid's model, then the layout that tells the rules how much room the grid has. A command or
 * message calls the rules first and ShowGrid after, as the rules work on the model and not on the
 * widget. In the tree, place carries meaning: a node's place picks the arena or a zone, and an
 * option's place under it picks the bit. m_bCascading marks changes made by code, so that they are
 * not taken for the user's clicks.
 */
#include "pages/results/data_management.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <algorithm>
#include <memory>

#include "core/model/result_column.h"
#include "core/platform/prompt.h"
#include "pages/results/cell_text_width.h"
#include "pages/results/data_management_rules.h"
#include "pages/results/list_option_dlg.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/grid_ctrl.h"
#include "widgets/controls/grid_default_cell.h"
#include "widgets/controls/grid_model.h"
#include "widgets/controls/group_box.h"
#include "widgets/controls/qt_colour.h"
#include "widgets/controls/tree_ctrl_x.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {
namespace {

const QColor kPageColour(218, 226, 249);
const QColor kAmber(238, 186, 45);
const QColor kBlue(139, 166, 255);

// A node's option items, one per labelled column in bit order.
template <class Table, class Add>
void AddOptions(const Table& table, QTreeWidgetItem* node, Add&& add) {
  // A column without a label gets no item and uses up no place: with the labels "a", none, "b",
  // the item "b" is child 1, so ReadMetricTree gives it bit 1.
  for (const auto& column : table)
    if (column.label != nullptr) add(node, QString::fromUtf8(column.label));
}

// The command pictures, drawn here: a glyph on a small tile.
QIcon CommandIcon(const QString& glyph, QColor tile) {
  QImage image(30, 20, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; without this the corners outside the rounded tile would
  // show them.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(tile.darker(140));
  p.setBrush(tile);
  // The half-pixel inset puts the one-pixel outline on pixel centres, from 0.5 to 29.5 across, so
  // it is sharp and not cut at the image's edge.
  p.drawRoundedRect(QRectF(0.5, 0.5, 29, 19), 4, 4);
  QFont font = p.font();
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 30, 20), Qt::AlignCenter, glyph);
  return QIcon(QPixmap::fromImage(image));
}

// title: the shared title font, when there is one.
QLabel* MakeLabel(const QString& text, QWidget* parent, const QFont* title = nullptr) {
  // The parent owns the label and deletes it; the page keeps plain pointers.
  auto* label = new QLabel(text, parent);
  if (title) label->setFont(*title);
  return label;
}

QPushButton* MakeCommand(const QString& glyph, QColor tile, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setFlat(true);
  button->setIcon(CommandIcon(glyph, tile));
  button->setIconSize(QSize(30, 20));
  return button;
}

// The palette colour alone does not paint a child widget; autoFillBackground makes Qt fill it
// before the widget draws itself.
void SetBackground(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

}  // namespace

CDataManagement::CDataManagement(CAppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  SetBackground(this, kPageColour);
  const QFont* titleFont = m_context.m_fontTitle.get();
  m_pTitle = MakeLabel(QStringLiteral("实验数据"), this, titleFont);
  SetBackground(m_pTitle, kAmber);
  m_pStrip = new QLabel(this);
  SetBackground(m_pStrip, kBlue);
  m_pCommands = new CGroupBox(this);
  m_pChoice = new CGroupBox(this);
  for (CGroupBox* box : {m_pCommands, m_pChoice}) {
    box->SetTitleColor(RGB(200, 0, 0), false);
    box->SetFrameColors(RGB(60, 60, 200), 0, false);
    box->SetPenWidth(5);
    box->SetFrameStyle(CGroupBox::kFrameSingle);
  }
  m_pCommandsTitle = MakeLabel(QStringLiteral("操作"), this, titleFont);
  m_pRefresh = MakeCommand(QStringLiteral("↻"), QColor(40, 150, 60), this);
  m_pRefreshLabel = MakeLabel(QStringLiteral("刷新实验结果"), this);
  m_pFilter = MakeCommand(QStringLiteral("☰"), QColor(45, 106, 231), this);
  m_pFilterLabel = MakeLabel(QStringLiteral("轨迹显示选项"), this);
  m_pExport = MakeCommand(QStringLiteral("⇩"), QColor(200, 110, 30), this);
  m_pExportLabel = MakeLabel(QStringLiteral("导出数据至表格"), this);
  m_pChoiceTitle = MakeLabel(QStringLiteral("设置"), this, titleFont);
  m_pApply = MakeCommand(QStringLiteral("✓"), QColor(45, 106, 231), this);
  m_pApplyLabel = MakeLabel(QStringLiteral("请选择你需要的指标项"), this);
  m_pSeparator = new QWidget(this);
  SetBackground(m_pSeparator, QColor(150, 150, 170));
  m_pTree = new CTreeCtrlX(this);
  m_pTree->setHeaderHidden(true);
  // Long option names scroll sideways instead of being cut to "…".
  m_pTree->setIndentation(16);
  m_pTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A stretched last section overrides its resize mode, and the tree's single column is the last
  // one, so it would stay at the view's width and never scroll.
  m_pTree->header()->setStretchLastSection(false);
  m_pGrid = new CGridCtrl(0, 0, 0, 0, this);
  m_pGrid->AllowEditing(false);
  m_pGrid->AllowDragAndDrop(true);
  // Cells in Chinese glyphs of 12 pixels, as small as the form's own, so names
  // fit their columns; the rows are made tall enough for the font.
  QFont cellFont = font();
  cellFont.setPixelSize(12);
  GridFont gridFont;
  gridFont.faceName = cellFont.family().toStdString();
  gridFont.height = 12;
  // The model keeps a separate default cell for each mix of fixed and scrolling row and column;
  // all four get the font, so headers and data are the same height.
  for (bool fixedRow : {false, true})
    for (bool fixedCol : {false, true})
      m_pGrid->Model().GetDefaultCell(fixedRow, fixedCol)->SetFont(&gridFont);
  m_pRules = std::make_unique<CDataManagementRules>(m_context, m_pGrid->Model());
  m_pRules->SetLineHeight(QFontMetrics(cellFont).height());
  const CGridDefaultCell* cell = m_pGrid->Model().GetDefaultCell(false, false);
  // Measured with the font the grid itself gives for the cell, so that the widths match what is
  // drawn. The shared pointer lets copies of the lambda use one cache of shaped texts and keeps it
  // alive as long as one of them exists.
  auto width = std::make_shared<CCellTextWidth>(m_pGrid->CellFont(*cell), cell->GetMargin());
  m_pRules->SetTextWidth([width](const std::string& text) { return (*width)(text); });
  // Lets the window repaint during long work while clicks and keys wait, so the user cannot start
  // a second command in the middle of the first. Timers and posted events still run.
  m_pRules->SetPump([] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });

  m_pRefresh->setToolTip(QStringLiteral("刷新实验结果"));
  m_pFilter->setToolTip(QStringLiteral("轨迹显示选项"));
  m_pExport->setToolTip(QStringLiteral("导出数据至表格"));
  m_pApply->setToolTip(QStringLiteral("请选择你需要的指标项"));
  connect(m_pRefresh, &QPushButton::clicked, this, &CDataManagement::OnRefreshResults);
  connect(m_pFilter, &QPushButton::clicked, this, &CDataManagement::OnTrackFilter);
  connect(m_pExport, &QPushButton::clicked, this, &CDataManagement::OnExportToExcel);
  connect(m_pApply, &QPushButton::clicked, this, &CDataManagement::OnApplyMetrics);
  connect(m_pTree, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int) { CascadeCheck(item); });

  // Starts with the arena node alone; OnMessage adds the zone nodes once the rules have loaded the
  // zone names.
  BuildMetricTree(false);
  // A provisional size. Qt holds back the resize event of a hidden widget, so LayoutControls is
  // called directly: CreateGrid needs the grid rectangle it passes to the rules.
  resize(1000, 640);
  LayoutControls();
  m_pRules->CreateGrid();
  ShowGrid();
}

// The rules, a member, are destroyed before the QWidget base deletes the grid, so they never
// outlive the model they refer to.
CDataManagement::~CDataManagement() = default;

// Moves the controls and tells the rules the new room; the grid's columns and rows follow at the
// next rebuild, except at the first show, which remakes them.
void CDataManagement::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void CDataManagement::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_bShown) return;
  m_bShown = true;
  LayoutControls();
  // The grid made before the page had its size: made again to fill it, with the
  // columns it had (only the information columns when nothing was laid out yet).
  if (m_pGrid->GetColumnCount() <= 6)
    m_pRules->CreateGrid();
  else
    m_pRules->Rebuild(m_pRules->ShowsSegments());
  ShowGrid();
}

void CDataManagement::paintEvent(QPaintEvent* event) { QWidget::paintEvent(event); }

void CDataManagement::LayoutControls() {
  const int W = width(), H = height();
  // The panel takes 27% of the page, and more when its labels would be cut.
  auto room = [](const QLabel* label, int rightGap) {
    // The labels start at x = 125. A text 150 pixels wide with a gap of 20 needs 125 + 150 + 20 +
    // 2 = 297, so a page 1000 wide gives the panel 297 instead of 270.
    return 125 + label->fontMetrics().horizontalAdvance(label->text()) + rightGap + 2;
  };
  const int c =
      std::max({static_cast<int>(W * 0.27), room(m_pRefreshLabel, 20), room(m_pFilterLabel, 20),
                room(m_pExportLabel, 20), room(m_pApplyLabel, 10)});
  // The bottom of the command box: a quarter of the height but at least 175, so the last command,
  // ending at 158, stays inside. A height of 640 gives 175, one of 800 gives 200.
  const int e = static_cast<int>(H * 0.25) < 175 ? 175 : static_cast<int>(H * 0.25);
  // Takes edges, not sizes: left, top, right, bottom.
  auto place = [](QWidget* w, int l, int t, int r, int b) { w->setGeometry(l, t, r - l, b - t); };
  place(m_pTitle, 76, 1, W - 1, 30);
  place(m_pStrip, 1, 1, 75, H - 1);
  place(m_pCommands, 75, 25, c - 5, e);
  place(m_pCommandsTitle, 85, 35, c - 8, 62);
  place(m_pRefresh, 85, 68, 115, 88);
  place(m_pRefreshLabel, 125, 68, c - 20, 88);
  place(m_pFilter, 85, 103, 115, 123);
  place(m_pFilterLabel, 125, 103, c - 20, 123);
  place(m_pExport, 85, 138, 115, 158);
  place(m_pExportLabel, 125, 138, c - 20, 158);
  place(m_pChoice, 75, e + 2, c - 5, H - 2);
  place(m_pSeparator, c - 1, 31, c + 1, H - 1);
  place(m_pChoiceTitle, 85, e + 12, c - 8, e + 40);
  place(m_pApply, 85, e + 45, 115, e + 65);
  place(m_pApplyLabel, 125, e + 45, c - 10, e + 65);
  place(m_pTree, 85, e + 72, c - 12, H - 12);
  place(m_pGrid, c + 3, 31, W - 1, H - 1);
  // The command box starts at 25, above the title's lower edge at 30, and was created later, so it
  // would cover part of the title.
  m_pTitle->raise();
  // Must stay equal to the size given to m_pGrid above. With W = 1000, H = 640 and c = 297 it is
  // 699 by 608.
  m_pRules->SetGridRect(W - 1 - (c + 3), H - 1 - 31);
}

// The scroll range is worked out anew before drawing, because a rebuild can change the number of
// rows and columns.
void CDataManagement::ShowGrid() {
  m_pGrid->ResetScrollBars();
  m_pGrid->Refresh();
}

// Returns 0 for a message it does not handle, without touching the grid; the handled ones share
// the ShowGrid at the end.
LRESULT CDataManagement::OnMessage(unsigned id, WPARAM wParam, LPARAM) {
  switch (id) {
    case WM_DESIGN_LISTS_CHANGED:
      // The cast through the signed LPARAM keeps a negative list number negative. The tree is
      // rebuilt only when the zone names may have changed, as its new items start unchecked.
      if (m_pRules->DesignListsChanged(static_cast<int>(static_cast<LPARAM>(wParam))))
        BuildMetricTree(true);
      break;
    case WM_TIME_SEGMENTS_CHANGED:
      m_pRules->TimeSegmentsChanged();
      break;
    case WM_TRACK_RESULTS_STORED:
      m_pRules->Rebuild(false);
      break;
    case WM_EXPERIMENT_OPENED:
      // The rules must take over the stored options first, because ShowOptionsInTree reads them
      // back from there.
      m_pRules->ExperimentOpened();
      ShowOptionsInTree();
      break;
    default:
      return 0;
  }
  ShowGrid();
  return 1;
}

// Raises m_bCascading because setting a check state on an item already in the tree emits
// itemChanged. The arena node has to be added first and the zones in list order: ReadMetricTree
// and ShowOptionsInTree go by position, not by name.
void CDataManagement::BuildMetricTree(bool withZones) {
  m_bCascading = true;
  m_pTree->DeleteAllItems();
  auto add = [](QTreeWidgetItem* parent, const QString& text) {
    auto* item = new QTreeWidgetItem(parent, QStringList(text));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item without a check state shows no box, even with the checkable flag.
    item->setCheckState(0, Qt::Unchecked);
    return item;
  };
  auto* root = new QTreeWidgetItem(m_pTree, QStringList(QStringLiteral("备选指标")));
  root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
  root->setCheckState(0, Qt::Unchecked);
  QTreeWidgetItem* arena = add(root, QStringLiteral("总区域"));
  AddOptions(kArenaColumns, arena, add);
  arena->setExpanded(true);
  if (withZones) {
    for (const std::string& name : m_pRules->Lists().zoneNames) {
      QTreeWidgetItem* zone = add(root, QString::fromStdString(name));
      AddOptions(kZoneColumns, zone, add);
      zone->setExpanded(true);
    }
  }
  root->setExpanded(true);
  m_bCascading = false;
}

// The reverse of ReadMetricTree. It sets the option items alone; the checks of the root, the arena
// and the zone nodes stay as they are.
void CDataManagement::ShowOptionsInTree() {
  QTreeWidgetItem* root = m_pTree->topLevelItem(0);
  if (root == nullptr) return;
  const ResultOptions& options = m_pRules->Options();
  m_bCascading = true;  // each item shows its own bit; no cascade
  for (int n = 0; n < root->childCount(); ++n) {
    QTreeWidgetItem* node = root->child(n);
    // Child 0 is the arena, so child 3 reads zoneBits[2]. A zone past the end of the list gets 0,
    // which unchecks its options.
    const int index = n - 1;
    const int bits = n == 0                                              ? options.arenaBits
                     : index < static_cast<int>(options.zoneBits.size()) ? options.zoneBits[index]
                                                                         : 0;
    for (int i = 0; i < node->childCount() && i < 31; ++i)
      node->child(i)->setCheckState(0, (bits & (1 << i)) ? Qt::Checked : Qt::Unchecked);
  }
  m_bCascading = false;
}

// Runs on every itemChanged of the tree and acts when the change came from the user; the flag
// stops the cascade from starting itself again for each descendant.
void CDataManagement::CascadeCheck(QTreeWidgetItem* item) {
  if (m_bCascading || item == nullptr) return;
  m_bCascading = true;  // the children's changes come back here
  CListOptionDlg::CheckDescendants(item);
  m_pTree->setCurrentItem(item);
  m_bCascading = false;
}

void CDataManagement::ReadMetricTree(int& arenaBits, std::vector<int>& zoneBits) const {
  arenaBits = 0;
  zoneBits.clear();
  QTreeWidgetItem* root = m_pTree->topLevelItem(0);
  if (root == nullptr) return;
  for (int n = 0; n < root->childCount(); ++n) {
    QTreeWidgetItem* node = root->child(n);
    int bits = 0;
    // Options 0 and 3 checked give 1 + 8 = 9. The limit of 31 keeps the shift out of the sign bit
    // of a 32-bit int. The node's own check is not read.
    for (int i = 0; i < node->childCount() && i < 31; ++i)
      if (node->child(i)->checkState(0) == Qt::Checked) bits |= 1 << i;
    // The arena node is the first child; a zone may carry its name too.
    if (n == 0)
      arenaBits = bits;
    else
      zoneBits.push_back(bits);
  }
}

void CDataManagement::OnApplyMetrics() {
  int arenaBits = 0;
  std::vector<int> zoneBits;
  ReadMetricTree(arenaBits, zoneBits);
  // False means the rules refused, so there is nothing new to draw.
  if (m_pRules->Apply(arenaBits, std::move(zoneBits))) ShowGrid();
}

void CDataManagement::OnRefreshResults() {
  if (m_pRules->Refresh()) ShowGrid();
}

void CDataManagement::OnTrackFilter() {
  // Asked before the dialog opens, so the user does not choose tracks in vain; Filter asks again,
  // as a test may have started since.
  if (m_pRules->RefuseWhileTestRuns()) return;
  CListOptionDlg dlg(m_context, this);
  QTreeWidget* source = nullptr;
  TVisualItem* acquisition = m_context.m_pTrackAnalyzeFormTab;
  // The track tree belongs to another page and is found by its object name, so that name must stay
  // in step with this text. Without the page, source stays null.
  if (acquisition && acquisition->GetWidget())
    source = acquisition->GetWidget()->findChild<QTreeWidget*>("trackTree");
  dlg.CopyTree(source);
  if (dlg.exec() != QDialog::Accepted) return;
  // Accepting with no track chosen is not a cancel: Filter then blanks the data rows.
  if (m_pRules->Filter(dlg.GetChosenTracks())) ShowGrid();
}

void CDataManagement::OnExportToExcel() {
  if (m_context.m_pPrompt == nullptr) return;
  const std::string path = m_context.m_pPrompt->GetSaveFileNameEx(
      "请选择导出表格文件路径", m_context.m_strUserFolder, "", "excel file(*.xls)", "xls");
  if (path.empty()) return;
  m_pRules->Export(path);
}

}  // namespace kestrova
