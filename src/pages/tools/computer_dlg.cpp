/*
 * Lays out the calculator's keys and connects them to one line edit, whose text is the only copy
 * of the expression. Keys add to that text, backspace and clear shorten it, and Compute passes it
 * to CCalculator and puts the answer in its place. All of these end in ShowText, which also sets
 * the cursor or selection and gives the edit the focus back.
 */
#include "pages/tools/computer_dlg.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "pages/tools/calculator.h"
#include "pages/tools/tool_icons.h"
#include "widgets/controls/group_box.h"
#include "widgets/controls/hover_button.h"

namespace kestrova {
namespace {

constexpr int kKeyHeight = 32;
constexpr int kKeyWidth = 48;

}  // namespace

CComputerDlg::CComputerDlg(QWidget* parent) : CMyModelDialog(parent) {
  setWindowTitle(QStringLiteral("             计算器"));
  setWindowIcon(QIcon(QPixmap::fromImage(MakeToolIcon(QStringLiteral("计"), 32))));

  m_pGroup = new CGroupBox(this);
  m_pGroup->ApplyOwnerLook();
  m_pEdit = new QLineEdit(m_pGroup);
  m_pEdit->setAlignment(Qt::AlignCenter);
  m_pEdit->setMinimumHeight(30);

  // Rows as a calculator is laid out; each entry appends its text.
  const char* rows[][6] = {
      {"sin", "cos", "tan", "log", "ln", "sqrt"},
      {"7", "8", "9", "/", "(", ")"},
      {"4", "5", "6", "*", "^", "!"},
      {"1", "2", "3", "-", nullptr, nullptr},
      {"0", ".", nullptr, "+", nullptr, nullptr},
  };
  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 6; ++c) {
      // A null entry leaves its cell free; the last two columns of the lower rows are filled below
      // by backspace, clear and the two-column Compute button.
      if (rows[r][c] == nullptr) continue;
      const QString text = QString::fromUtf8(rows[r][c]);
      CHoverButton* b = AddButton(text);
      // Only the keys of this table are recorded, so ButtonFor does not find backspace, clear or
      // Compute.
      m_keys.push_back({text, b});
      connect(b, &QPushButton::clicked, this, [this, text] { AppendToken(text); });
      grid->addWidget(b, r, c);
    }
  }
  m_pBackspace = AddButton(QStringLiteral("←"));
  connect(m_pBackspace, &QPushButton::clicked, this, &CComputerDlg::OnBackspace);
  grid->addWidget(m_pBackspace, 3, 4);
  m_pClear = AddButton(QStringLiteral("C"));
  connect(m_pClear, &QPushButton::clicked, this, &CComputerDlg::OnClear);
  grid->addWidget(m_pClear, 3, 5);

  m_pCompute = new CHoverButton(QStringLiteral("Compute"), m_pGroup);
  m_pCompute->SetIcon(MakeToolIcon(QStringLiteral("="), kKeyHeight - 6, QColor(0x20, 0xa0, 0x40)),
                      MakeToolIcon(QStringLiteral("="), kKeyHeight - 6, QColor(0x80, 0x80, 0x80)));
  m_pCompute->OffsetColor(CHoverButton::BTNST_COLOR_BK_IN, 30);
  m_pCompute->SetColor(CHoverButton::BTNST_COLOR_FG_OUT, 0x008000);
  m_pCompute->SetColor(CHoverButton::BTNST_COLOR_FG_IN, 0xC0BC20);
  m_pCompute->setMinimumHeight(kKeyHeight);
  // Enter presses this button. AddButton turns autoDefault off for the other keys, as a focused
  // one would otherwise take Enter over.
  m_pCompute->setDefault(true);
  connect(m_pCompute, &QPushButton::clicked, this, &CComputerDlg::OnCompute);
  grid->addWidget(m_pCompute, 4, 4, 1, 2);

  auto* inner = new QVBoxLayout(m_pGroup);
  inner->setContentsMargins(14, 18, 14, 14);
  inner->addWidget(m_pEdit);
  inner->addSpacing(8);
  inner->addLayout(grid);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(m_pGroup);
}

// The label is drawn into the picture and not set as the button's text, so the tooltip repeats it.
// The picture is 44 by 28 pixels on a key of 48 by 32.
CHoverButton* CComputerDlg::AddButton(const QString& label) {
  auto* b = new CHoverButton(m_pGroup);
  // In colour while the mouse is over it, a grey copy otherwise; no border.
  b->SetIcon(MakeToolIcon(label, kKeyHeight - 4, QColor(0x2d, 0x6a, 0xe7), kKeyWidth - 4),
             CHoverButton::kOutGrey);
  b->DrawBorder(false);
  b->setFixedSize(kKeyWidth, kKeyHeight);
  b->setAutoDefault(false);
  b->setToolTip(label);
  return b;
}

CHoverButton* CComputerDlg::ButtonFor(const QString& text) const {
  for (const Key& k : m_keys)
    if (k.text == text) return k.button;
  return nullptr;
}

// Appends at the end wherever the cursor is, even when a result is selected, so a key pressed
// after Compute carries on from that result.
void CComputerDlg::AppendToken(const QString& text) { ShowText(m_pEdit->text() + text, false); }

void CComputerDlg::OnBackspace() {
  // The last character, not the last byte: the edit may hold a Chinese message.
  QString text = m_pEdit->text();
  if (!text.isEmpty()) {
    // QString counts UTF-16 units, and a character outside the basic plane takes two; cutting one
    // would leave half a pair. The size test comes first to keep size() - 2 in range.
    const bool pair = text.size() >= 2 && text.back().isLowSurrogate() &&
                      text.at(text.size() - 2).isHighSurrogate();
    text.chop(pair ? 2 : 1);
  }
  ShowText(text, false);
}

void CComputerDlg::OnClear() { ShowText(QString(), false); }

void CComputerDlg::OnCompute() {
  const std::string result = CCalculator::EvaluateToText(m_pEdit->text().toStdString());
  ShowText(QString::fromStdString(result), true);
}

void CComputerDlg::ShowText(const QString& text, bool selectAll) {
  m_pEdit->setText(text);
  // Must follow setText, which clears any selection. A selected result is replaced by the next
  // thing typed.
  if (selectAll)
    m_pEdit->selectAll();
  else
    m_pEdit->setCursorPosition(static_cast<int>(text.size()));
  m_pEdit->setFocus();
}

}  // namespace kestrova
