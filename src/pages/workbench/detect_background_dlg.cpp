/*
 * Builds the background controls and reports their use to the target as messages; no setting is
 * stored here. The controls are found again by object name, made from their number, which is how
 * SetMethod enables or disables them once the constructor has built them.
 */
#include "pages/workbench/detect_background_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "widgets/controls/shade_button.h"

namespace kestrova {

namespace {
// The position in this array is the contrast value: 1006 stands at 1, so its button sends 1.
constexpr int kContrastIds[3] = {1005, 1006, 1007};
}

CDetectBackgroundDlg::CDetectBackgroundDlg(IMessageTarget* target, int arithmetic,
                                           int mouseContrast, float currentFrameWeight,
                                           QWidget* parent)
    : CSettingsPage(IDD, target, parent) {
  auto* grab = new CShadeButton(QStringLiteral("抓拍当前帧为背景"), this);
  grab->setObjectName(ControlName(1063));
  grab->SetShade(3, 8, 20, 5, RGB(55, 55, 255));
  Form()->addWidget(grab);
  connect(grab, &QPushButton::clicked, this, [this] { Send(WM_GRAB_BACKGROUND, 0, 0); });

  auto* box = new QGroupBox(QStringLiteral("动物与背景相比"), this);
  auto* radios = new QVBoxLayout(box);
  const char* texts[3] = {"较亮", "较暗", "亮暗不明"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(texts[i]), box);
    radio->setObjectName(ControlName(kContrastIds[i]));
    radio->setChecked(i == mouseContrast);
    radios->addWidget(radio);
    // clicked, unlike toggled, is not emitted by setChecked, so showing the initial contrast sends
    // nothing.
    connect(radio, &QRadioButton::clicked, this,
            [this, i] { Send(WM_MOUSE_CONTRAST_CHANGED, 0, i); });
  }
  Form()->addWidget(box);

  // Rounded, so the weight read back is the weight stored (0.53 shows 53).
  const int speed = static_cast<int>(std::lround(currentFrameWeight * 100.0f));
  auto* row = new QHBoxLayout;
  auto* slider = new QSlider(Qt::Horizontal, this);
  slider->setObjectName(ControlName(1017));
  slider->setRange(0, 100);
  slider->setValue(speed);
  auto* shown = new QLabel(QString::number(speed), this);
  shown->setObjectName(ControlName(1020));
  shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("1000")));
  row->addWidget(new QLabel(QStringLiteral("背景更新速度"), this));
  row->addWidget(slider, 1);
  row->addWidget(shown);
  Form()->addLayout(row);
  Form()->addStretch(1);
  // Connected after setValue, so the starting position is not sent as a change. The message is
  // shared with the threshold page, whose sliders send 0 and 1 in the place where this one sends
  // 2.
  connect(slider, &QSlider::valueChanged, this, [this, shown](int position) {
    shown->setText(QString::number(position));
    Send(WM_BINARY_THRESH_CHANGED, 2, position);
  });
  // Must come last, because it looks up controls that have to exist by then.
  SetMethod(arithmetic);
}

void CDetectBackgroundDlg::SetMethod(int method) {
  bool grab = false, contrast = false, slider = false;
  switch (method) {
    case -1:
    case 0:
      break;
    case 1:
      grab = contrast = true;
      break;
    case 2:
      grab = contrast = slider = true;
      break;
    default:
      return;
  }
  Control<QWidget>(1063)->setEnabled(grab);
  for (int id : kContrastIds) Control<QWidget>(id)->setEnabled(contrast);
  Control<QWidget>(1017)->setEnabled(slider);
}

}  // namespace kestrova
