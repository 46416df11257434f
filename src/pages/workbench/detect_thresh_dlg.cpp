/*
 * Shows the grey limits and the size range and passes changes to the target. A slider sends at
 * each move and ignores the answer, while the four size boxes are sent together by OnSetSize,
 * which may take the values back. m_size is what the message carries, and m_last is what the boxes
 * return to.
 */
#include "pages/workbench/detect_thresh_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include "core/platform/message_payload.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

CDetectThreshDlg::CDetectThreshDlg(IMessageTarget* target, int high, int low, int widthMin,
                                   int widthMax, int heightMin, int heightMax, QWidget* parent)
    : CSettingsPage(IDD, target, parent),
      m_size{widthMin, widthMax, heightMin, heightMax},
      m_last{widthMin, widthMax, heightMin, heightMax} {
  auto slider = [this](const char* title, int id, int staticId, int value, WPARAM which) {
    auto* row = new QHBoxLayout;
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(ControlName(id));
    s->setRange(0, 255);
    s->setValue(value);
    auto* shown = new QLabel(QString::number(value), this);
    shown->setObjectName(ControlName(staticId));
    shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("2555")));
    row->addWidget(new QLabel(QString::fromUtf8(title), this));
    row->addWidget(s, 1);
    row->addWidget(shown);
    Form()->addLayout(row);
    // Connected after setValue, so the starting value is shown without being sent.
    connect(s, &QSlider::valueChanged, this, [this, shown, which](int position) {
      shown->setText(QString::number(position));
      Send(WM_BINARY_THRESH_CHANGED, which, position);
    });
  };
  // The last argument tells the receiver which limit moved: 0 for the upper, 1 for the lower.
  slider("灰度上限", 1015, 1018, high, 0);
  slider("灰度下限", 1016, 1019, low, 1);
  const int ids[4] = {1136, 1137, 1138, 1139};
  const char* labels[4] = {"最小宽度:", "最大宽度:", "最小高度:", "最大高度:"};
  for (int i = 0; i < 4; ++i) AddDigitsEdit(QString::fromUtf8(labels[i]), ids[i], m_size[i]);
  auto* set = new CShadeButton(QStringLiteral("设置"), this);
  set->setObjectName(ControlName(1135));
  set->SetShade(3, 8, 20, 5, RGB(55, 55, 255));
  Form()->addWidget(set);
  Form()->addStretch(1);
  connect(set, &QPushButton::clicked, this, [this] { OnSetSize(); });
}

void CDetectThreshDlg::OnSetSize() {
  const int ids[4] = {1136, 1137, 1138, 1139};
  // m_size must be overwritten before sending, because the message carries its address; this copy
  // restores it on refusal.
  const std::array<int, 4> before = m_size;
  std::array<long long, 4> typed = m_last;
  for (int i = 0; i < 4; ++i)
    m_size[i] = static_cast<int>(ReadNumber(Control<QLineEdit>(ids[i]), typed[i]));
  const LRESULT answer =
      Send(WM_MOUSE_SIZE_CHANGED, 0, PackPayload<WM_MOUSE_SIZE_CHANGED>(&m_size));
  // An answer of 0 counts as a refusal only with a target. With widths 10 to 50 in use and a
  // minimum of 60 refused, m_size and the boxes go back to 10 and 50.
  if (answer == 0 && HasTarget()) {
    // Refused (a minimum above its maximum finds no animal): the four values
    // in use are shown again.
    m_size = before;
    for (int i = 0; i < 4; ++i) ShowNumber(Control<QLineEdit>(ids[i]), m_last[i]);
    return;
  }
  m_last = typed;
}

}  // namespace kestrova
