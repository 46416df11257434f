/*
 * Shows a centred title on white and answers every message with 0.
 */
#include "app/stand_in_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

CStandInPage::CStandInPage(const QString& title, QWidget* parent) : QWidget(parent) {
  // A plain child widget shows its parent's background unless it fills its own.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(title, this);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

LRESULT CStandInPage::OnMessage(unsigned, WPARAM, LPARAM) { return 0; }

}  // namespace kestrova
