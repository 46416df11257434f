/*
 * Shows a one-line form filled with a proposed track name and returns whatever text stands in it.
 */
#include "pages/acquisition/add_track_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "pages/acquisition/acquisition_dialog_icons.h"
#include "widgets/controls/ok_cancel_row.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

CAddTrackDlg::CAddTrackDlg(const std::string& proposal, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("添加新轨迹"));
  setWindowIcon(CAcquisitionDialogIcons::Icon(CAcquisitionDialogIcons::kAddTrack));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("轨迹名称:"), this));
  m_pEdit = new QLineEdit(QString::fromStdString(proposal), this);
  m_pEdit->setPlaceholderText(QString::fromUtf8("请输入轨迹名称"));
  // Text width plus 80 pixels, so a long proposal is visible in full: one 120 pixels wide gives a
  // minimum of 200.
  m_pEdit->setMinimumWidth(m_pEdit->fontMetrics().horizontalAdvance(m_pEdit->text()) + 80);
  // With everything selected, the first key typed replaces the proposal.
  m_pEdit->selectAll();
  layout->addWidget(m_pEdit);
  const OkCancelRow buttons = MakeOkCancelRow(this);
  buttons.ok->setDefault(true);
  layout->addLayout(buttons.layout);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Reads the edit directly, also after a cancel, so the caller must test the result of exec()
// first.
std::string CAddTrackDlg::GetTrackName() const { return m_pEdit->text().toStdString(); }

}  // namespace kestrova
