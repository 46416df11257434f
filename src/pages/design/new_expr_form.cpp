/*
 * Places the experiment's name, description and group grid by pixel arithmetic and turns edits and
 * window messages into calls on the grid rules. The description editor, the grid and its rules do
 * not exist after construction: the first Layout makes them, and OnInitialUpdate makes sure it has
 * run before a handler needs them. A handler then takes a DesignContext from the shared
 * application context and passes it to the rules; the message handlers call Repaint afterwards.
 */
#include "pages/design/new_expr_form.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QTextEdit>
#include <algorithm>

#include "core/storage/experiment.h"
#include "pages/design/design_context.h"
#include "pages/design/design_grid_rules.h"
#include "pages/shared/app_context.h"
#include "widgets/controls/grid_ctrl.h"
#include "widgets/controls/qt_colour.h"

namespace kestrova {

namespace {

// COLORREF keeps red in its lowest byte: 0x2DBAEE is red 238 (0xEE), green 186 (0xBA), blue 45
// (0x2D).
constexpr COLORREF kAmber = 0x2DBAEE;
constexpr COLORREF kBlue = 0xFFA68B;

QColor BrushColour(const std::unique_ptr<QBrush>& brush, COLORREF fallback) {
  return brush ? brush->color() : ToQColor(fallback);
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Corners as the layout gives them: left-top and right-bottom.
QRect Corners(int left, int top, int right, int bottom) {
  // Right and bottom are exclusive here, unlike QRect's two-point constructor: 1 to 80 is 79
  // pixels wide. The clamp to 0 keeps a very narrow page from giving negative sizes.
  return QRect(QPoint(left, top), QSize(std::max(right - left, 0), std::max(bottom - top, 0)));
}

void Fill(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
}

}  // namespace

CNewExprForm::CNewExprForm(CAppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  m_pInfoTitle = new QLabel(Text("实验信息"), this);
  m_pGroupTitle = new QLabel(Text("分组信息"), this);
  m_pBand = new QLabel(this);
  m_pNameLabel = new QLabel(Text("实验名称"), this);
  m_pNameEdit = new QLineEdit(this);
  m_pDivider = new QFrame(this);
  m_pDivider->setFrameShape(QFrame::VLine);
  m_pDivider->setFrameShadow(QFrame::Sunken);
  for (QLabel* title : {m_pInfoTitle, m_pGroupTitle}) {
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Fill(title, BrushColour(m_context.m_hbrAmber, kAmber));
  }
  Fill(m_pBand, BrushColour(m_context.m_hbrBlue, kBlue));
  m_pNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ApplyTitleFont();
  // Also fires when code calls setText, which is why OnExperimentOpened blocks the signal while it
  // fills the box.
  connect(m_pNameEdit, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
}

// Defined here because the header only forward-declares the grid and the rules. Members go in
// reverse order, so the rules go before the grid; both go before the QWidget base deletes its
// remaining children, so the grid is deleted once.
CNewExprForm::~CNewExprForm() = default;

void CNewExprForm::ApplyTitleFont() {
  // The shared title font gives the size; the family stays the application's,
  // which holds the Chinese glyphs.
  QFont font = QApplication::font();
  // pixelSize() is -1 for a font set in points, so such a font falls back to 24 as a missing one
  // does.
  const int pixels = m_context.m_fontTitle && m_context.m_fontTitle->pixelSize() > 0
                         ? m_context.m_fontTitle->pixelSize()
                         : 24;
  font.setPixelSize(pixels);
  for (QLabel* label : {m_pInfoTitle, m_pGroupTitle, m_pBand}) label->setFont(font);
}

void CNewExprForm::OnInitialUpdate() {
  if (m_bInitialised) return;
  Layout();
  m_bInitialised = true;
}

void CNewExprForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OnInitialUpdate();
}

void CNewExprForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize before the first show must not make the grid, as its row count would be fixed from a
  // provisional height. A minimised window keeps its last geometry.
  if (m_bInitialised && !(window()->windowState() & Qt::WindowMinimized)) Layout();
}

void CNewExprForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), BrushColour(m_context.m_hbrWhite, 0xFFFFFF));
}

void CNewExprForm::Layout() {
  ApplyTitleFont();
  m_rcClient = rect();
  const int w = m_rcClient.width();
  const int h = m_rcClient.height();
  const int m = w / 2;

  // The fixed places, grown where the font needs more room than they give.
  const QFontMetrics titleMetrics(m_pInfoTitle->font());
  // A title font 24 pixels high keeps the places at 30 and 50; one 35 high moves them to 36 and
  // 56.
  const int titleBottom = std::max(30, 1 + titleMetrics.height());
  const int top = std::max(50, titleBottom + 20);
  const QFontMetrics labelMetrics(m_pNameLabel->font());
  // A text advance of 60 gives 82 + 64 = 146 and moves the edit box to 148; up to 44 the fixed 130
  // and 132 hold.
  const int labelRight =
      82 + std::max(48, labelMetrics.horizontalAdvance(m_pNameLabel->text()) + 4);
  const int labelBottom = top + std::max(20, labelMetrics.height() + 2);
  const int editLeft = std::max(132, labelRight + 2);
  const int editBottom = top + std::max(25, m_pNameEdit->sizeHint().height());

  m_pInfoTitle->setGeometry(Corners(81, 1, m - 2, titleBottom));
  m_pGroupTitle->setGeometry(Corners(m + 2, 1, w - 1, titleBottom));
  m_pBand->setGeometry(Corners(1, 0, 80, h));
  m_pNameLabel->setGeometry(Corners(82, top, labelRight, labelBottom));
  m_pNameEdit->setGeometry(Corners(editLeft, top, m - 10, editBottom));
  m_pDivider->setGeometry(Corners(m - 2, 1, m + 2, h - 1));

  const QRect description = Corners(editLeft, editBottom + 3, m - 10, h - 5);
  // Later layouts only move the editor, so its text and connection survive a resize. A child made
  // after its parent is visible stays hidden until show().
  if (!m_pDescription) {
    m_pDescription = new QTextEdit(this);
    // Plain text only: what the editor shows is what the row stores.
    m_pDescription->setAcceptRichText(false);
    connect(m_pDescription, &QTextEdit::textChanged, this, [this] { OnDescriptionChanged(); });
    m_pDescription->show();
  }
  m_pDescription->setGeometry(description);

  m_rcGrid = Corners(m + 10, top, w - 2, h - 3);
  if (m_pGrid) {
    m_pGrid->setGeometry(m_rcGrid);
  } else {
    InitGrid();
  }
}

// Needs m_rcGrid, which Layout sets just before. The rules are built on the grid's model, so old
// ones are dropped before the grid is replaced.
void CNewExprForm::InitGrid() {
  m_pRules.reset();
  m_pGrid = std::make_unique<CGridCtrl>(0, 0, 0, 0, this);
  m_pGrid->setGeometry(m_rcGrid);
  m_pGrid->AllowDragAndDrop(true);
  m_pGrid->SetOwner(this);
  m_pRules = std::make_unique<CDesignGridRules>(m_pGrid->Model());
  // Integer division: a last row that would not fit whole is not counted.
  m_pRules->BuildGrid(m_rcGrid.height() / CDesignGridRules::kRowPitch, m_rcGrid.width());
  m_pGrid->show();
  Repaint();
}

void CNewExprForm::Repaint() {
  if (!m_pGrid) return;
  m_pGrid->ResetScrollBars();
  m_pGrid->Refresh();
}

void CNewExprForm::OnNameChanged() {
  OnInitialUpdate();
  m_pRules->OnNameChanged(DesignContextOf(m_context), m_pNameEdit->text().toStdString());
}

// Does not force the first layout, since the editor is itself made there; until InitGrid has run
// there are no rules to tell.
void CNewExprForm::OnDescriptionChanged() {
  if (!m_pRules) return;
  m_pRules->OnDescriptionChanged(DesignContextOf(m_context),
                                 m_pDescription->toPlainText().toStdString());
}

void CNewExprForm::OnExperimentOpened() {
  OnInitialUpdate();
  const DesignContext context = DesignContextOf(m_context);
  if (context.experiment == nullptr) return;
  {
    // The rules take the name and description themselves, once.
    const QSignalBlocker blockName(m_pNameEdit);
    const QSignalBlocker blockDescription(m_pDescription);
    m_pNameEdit->setText(QString::fromStdString(context.experiment->GetName()));
    m_pDescription->setPlainText(QString::fromStdString(context.experiment->GetDiscription()));
  }
  // A recovered experiment goes on as a new one: its name is still open.
  m_pNameEdit->setEnabled(m_context.m_nExperimentMode != kExperimentOpened);
  m_pRules->OnExperimentOpened(context, m_rcGrid.width());
  Repaint();
}

void CNewExprForm::OnExperimentLocked() {
  OnInitialUpdate();
  m_pNameEdit->setEnabled(false);
  m_pRules->OnExperimentLocked(DesignContextOf(m_context));
  Repaint();
}

void CNewExprForm::OnAnimalFieldsChanged() {
  OnInitialUpdate();
  m_pRules->OnAnimalFieldsChanged(DesignContextOf(m_context), m_rcGrid.width());
  Repaint();
}

// Repaints whatever the rules answer, so the view shows what the model holds after a refusal too;
// the answer goes back to the grid as the message result.
LRESULT CNewExprForm::OnGridCellEdited(int col, int row, const std::string& text) {
  OnInitialUpdate();
  const LRESULT result = m_pRules->OnGridCellEdited(DesignContextOf(m_context), col, row, text);
  Repaint();
  return result;
}

LRESULT CNewExprForm::OnMessage(unsigned id, WPARAM /*wParam*/, LPARAM lParam) {
  switch (id) {
    case WM_EXPERIMENT_OPENED:
      OnExperimentOpened();
      return 1;
    case WM_EXPERIMENT_LOCKED:
      OnExperimentLocked();
      return 1;
    case WM_ANIMAL_FIELDS_CHANGED:
      OnAnimalFieldsChanged();
      return 1;
    case WM_GRID_CELL_EDITED: {
      const GridCellEdit* edit = UnpackPayload<WM_GRID_CELL_EDITED>(lParam);
      // A payload that cannot be unpacked counts as answered, and the design stays untouched.
      if (edit == nullptr) return 1;
      return OnGridCellEdited(edit->column, edit->row, edit->text);
    }
    default:
      return 0;
  }
}

}  // namespace kestrova
