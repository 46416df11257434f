/*
 * Shows one attribute's name, type, unit and description as captioned texts, each under its own
 * control number.
 */
#include "pages/workbench/animal_field_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CAnimalFieldDlg::CAnimalFieldDlg(const std::string& name, int type, const std::string& unit,
                                 const std::string& description, QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddCaptionedText(QStringLiteral("属性名称:"), QString::fromStdString(name), 1110);
  // Only type 0 reads as numeric; 1, and equally 7, shows as text.
  AddCaptionedText(QStringLiteral("属性类型:"),
                   type == 0 ? QStringLiteral("数值型") : QStringLiteral("文本型"), 1109);
  AddCaptionedText(QStringLiteral("单位:"), QString::fromStdString(unit), 1111);
  AddCaptionedText(QStringLiteral("说明:"), QString::fromStdString(description), 1005);
  Form()->addStretch(1);
}

}  // namespace kestrova
