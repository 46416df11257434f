/*
 * Builds two groups of radio buttons from small tables and sends the chosen value to the target
 * under each group's own message.
 */
#include "pages/workbench/detect_method_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// value is both compared with the current setting and sent as the message's last argument.
struct Radio {
  int id;
  const char* text;
  int value;
};

}  // namespace

CDetectMethodDlg::CDetectMethodDlg(IMessageTarget* target, int arithmetic, int trackPosition,
                                   QWidget* parent)
    : CSettingsPage(IDD, target, parent) {
  auto group = [this](const char* title, std::initializer_list<Radio> radios, int checked,
                      unsigned message) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QButtonGroup(box);
    for (const Radio& r : radios) {
      auto* radio = new QRadioButton(QString::fromUtf8(r.text), box);
      radio->setObjectName(ControlName(r.id));
      radio->setChecked(r.value == checked);
      buttons->addButton(radio, r.value);
      layout->addWidget(radio);
      // clicked fires once for the chosen button, where toggled would also fire for the one
      // switched off. The value is copied because the table r refers to is gone once the
      // constructor returns.
      connect(radio, &QRadioButton::clicked, this,
              [this, message, value = r.value] { Send(message, 0, value); });
    }
    Form()->addWidget(box);
  };
  group("识别算法", {{1005, "灰度法", 0}, {1006, "静态背景法", 1}, {1009, "动态背景法", 2}},
        arithmetic, WM_DETECT_METHOD_CHANGED);
  group("跟踪方式", {{1007, "重心", 0}, {1008, "三点跟踪", 1}}, trackPosition,
        WM_DETECT_POSITION_CHANGED);
  Form()->addStretch(1);
}

}  // namespace kestrova
