/*
 * Builds the about box from the program icon, the version line, the given owner name and one
 * button that accepts the dialog.
 */
#include "app/about_dlg.h"

#include <QGridLayout>
#include <QLabel>

#include "app/app_pictures.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

CAboutDlg::CAboutDlg(const std::string& ownerName, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("关于 Kestrova"));
  setWindowIcon(QIcon(ProgramIcon(32)));
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon(32));
  auto* version = new QLabel(QString::fromUtf8(kVersionLine), this);
  // Kept as a member so that OwnerLabel can hand it out after construction; the dialog is its
  // parent and deletes it.
  m_owner = new QLabel(QString::fromStdString(ownerName), this);
  m_owner->setObjectName(QStringLiteral("control_1062"));
  auto* ok = new CShadeButton(QStringLiteral("确定"), this);
  ok->SetStandardShade();
  ok->setMinimumSize(72, 28);
  // Enter closes the box.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  // The icon spans both text rows, and AlignTop keeps it level with the version line.
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(version, 0, 1);
  grid->addWidget(m_owner, 1, 1);
  grid->addWidget(ok, 0, 2, Qt::AlignTop);
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(16);
  setMinimumWidth(360);
}

}  // namespace kestrova
