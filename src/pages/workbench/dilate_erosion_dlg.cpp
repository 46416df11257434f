/*
 * Shows the clean-up mode and two pixel amounts in combo boxes and sends each new choice's index
 * to the target.
 */
#include "pages/workbench/dilate_erosion_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace kestrova {

CDilateErosionDlg::CDilateErosionDlg(IMessageTarget* target, int mode, int dilatePixel,
                                     int erosionPixel, QWidget* parent)
    : CSettingsPage(IDD, target, parent) {
  auto* form = new QFormLayout;
  auto combo = [this, form](const char* label, int id, const QStringList& items, int value,
                            WPARAM which) {
    auto* c = new QComboBox(this);
    c->setObjectName(ControlName(id));
    c->addItems(items);
    c->setCurrentIndex(value);
    form->addRow(QString::fromUtf8(label), c);
    // Connected after the items and the index are set, since either step can change the index and
    // would send a message.
    connect(c, &QComboBox::currentIndexChanged, this, [this, which](int index) {
      if (index >= 0) Send(WM_DILATE_EROSION_CHANGED, which, index);
    });
  };
  QStringList pixels;
  // Built so that the index equals the pixel count: item 3 reads 3像素.
  for (int i = 0; i < 4; ++i) pixels << QStringLiteral("%1像素").arg(i);
  combo("工作模式", 1074,
        {QStringLiteral("无膨胀腐蚀"), QStringLiteral("先腐蚀后膨胀"),
         QStringLiteral("先膨胀后腐蚀")},
        mode, 0);
  // Erosion is number 1 and dilation 2, the reverse of the constructor's parameter order.
  combo("腐蚀参数", 1075, pixels, erosionPixel, 1);
  combo("膨胀参数", 1076, pixels, dilatePixel, 2);
  Form()->addLayout(form);
  Form()->addStretch(1);
}

}  // namespace kestrova
