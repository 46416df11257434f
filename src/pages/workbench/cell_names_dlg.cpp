/*
 * Lays out one edit box per cell, prefilled with the default names, and gives their texts to
 * m_check in CheckOK. m_edits is filled row by row, and both NameEdit and CheckOK depend on that
 * order.
 */
#include "pages/workbench/cell_names_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kestrova {

// The base needs the caption before m_check exists, so a temporary check supplies it.
CCellNamesDlg::CCellNamesDlg(IPrompt& prompt, int n, int iconId,
                             std::vector<std::string> platformZoneNames, QWidget* parent)
    : CInputDlg(prompt, CCellNamesCheck(n, {}).Caption(), iconId, parent),
      m_check(n, std::move(platformZoneNames)) {
  const int size = m_check.Size();
  const std::vector<std::string> defaults = CCellNamesCheck::DefaultNames(size);
  static const char* const kCrossLabels[] = {"左上角", "右上角", "左下角", "右下角"};
  auto* grid = new QGridLayout;
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      const int i = r * size + c;
      auto* edit =
          new QLineEdit(QString::fromStdString(defaults[static_cast<std::size_t>(i)]), this);
      m_edits.push_back(edit);
      if (size == 2) {
        grid->addWidget(new QLabel(QString::fromUtf8(kCrossLabels[i]), this), r, c * 2);
        grid->addWidget(edit, r, c * 2 + 1);
      } else {
        grid->addWidget(edit, r, c);
      }
    }
  }
  SetForm(grid);
}

QLineEdit* CCellNamesDlg::NameEdit(int row, int col) const {
  // at() throws past the last cell, but a column past its row lands in the next one: with size 3,
  // (0, 3) is cell (1, 0).
  return m_edits.at(static_cast<std::size_t>(row * m_check.Size() + col));
}

bool CCellNamesDlg::CheckOK() {
  std::vector<std::string> names;
  for (const QLineEdit* edit : m_edits) names.push_back(Text(edit));
  return m_check.OnOK(names, Prompt());
}

}  // namespace kestrova
