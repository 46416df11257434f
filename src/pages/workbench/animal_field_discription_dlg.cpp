/*
 * Fills a page with a heading and one explanatory paragraph; the base gets no message target, as
 * nothing here sends.
 */
#include "pages/workbench/animal_field_discription_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

CAnimalFieldDiscriptionDlg::CAnimalFieldDiscriptionDlg(QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddText(QStringLiteral("动物属性"));
  AddText(QStringLiteral(
      "动物属性: 为每只动物记录的附加信息, 例如性别、体重。在\"动物属性\"上点击右键添加属性项, "
      "在属性项上点击右键删除它。"));
  Form()->addStretch(1);
}

}  // namespace kestrova
