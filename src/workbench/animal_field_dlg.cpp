/*
 * Lays out one attribute field's values as texts on a settings page, in the order name, type,
 * unit, description.
 */
#include "workbench/animal_field_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CAnimalFieldDlg::CAnimalFieldDlg(const std::string& name, int type, const std::string& unit,
                                 const std::string& description, QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddText(QString::fromStdString(name), 1110);
  // 0 shows as numeric; every other value shows as text.
  AddText(type == 0 ? QStringLiteral("数值型") : QStringLiteral("文本型"), 1109);
  AddText(QString::fromStdString(unit), 1111);
  AddText(QString::fromStdString(description), 1005);
  Form()->addStretch(1);
}

}  // namespace kestrova
