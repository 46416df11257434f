/*
 * Lists the attributes of one animal and stores every change as soon as its edit ends. The
 * constructor fills a row per field, with captions and types from the platform and values from the
 * animal. CAnimalInfoList then reports each finished edit, and OnValueEdited writes the whole
 * value column to the animal and saves it through the experiment, if there is one.
 */
#include "pages/acquisition/edit_animal_field_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/model/animal.h"
#include "core/model/animal_field.h"
#include "core/model/platform_setting.h"
#include "core/storage/experiment.h"
#include "pages/acquisition/acquisition_dialog_icons.h"
#include "pages/acquisition/animal_info_list.h"
#include "widgets/controls/ok_cancel_row.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {

CEditAnimalFieldDlg::CEditAnimalFieldDlg(Animal& animal, const CPlatformSetting& platform,
                                         CExperiment* experiment, const CExperimentDesign& design,
                                         QWidget* parent)
    : QDialog(parent), m_animal(animal), m_pExperiment(experiment), m_design(design) {
  setWindowTitle(QString::fromUtf8("编辑动物属性"));
  setWindowIcon(CAcquisitionDialogIcons::Icon(CAcquisitionDialogIcons::kEditAnimalField));
  auto* layout = new QVBoxLayout(this);
  m_pName = new QLabel(QString::fromStdString(animal.GetName()), this);
  layout->addWidget(m_pName);
  m_pList = new CAnimalInfoList(this);
  m_pList->setMinimumSize(360, 220);
  layout->addWidget(m_pList);
  for (int i = 0; i < animal.GetFieldCount(); ++i) {
    std::string name, unit, description, value;
    // Preset to text, so a field whose type is not filled in accepts any input.
    int type = CAnimalField::kText;
    platform.GetAnimalField(i, name, type, unit, description);
    // A numeric field called Weight with the unit g is shown as Weight(g).
    if (type == CAnimalField::kNumeric) name += "(" + unit + ")";
    animal.GetFieldValue(i, value);
    m_pList->insertRow(i);
    m_pList->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
    m_pList->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(name)));
    m_pList->setItem(i, 2, new QTableWidgetItem(QString::fromStdString(value)));
    // The field type serves directly as the row flag, so CAnimalField's kNumeric must equal
    // kNumericRow, otherwise numeric rows would accept any text.
    m_pList->SetRowNumeric(i, type);
  }
  const OkCancelRow buttons = MakeOkCancelRow(this);
  layout->addLayout(buttons.layout);
  // OK only closes the dialog; the values were stored as each edit ended.
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
  // ValueEdited comes from EndEdit alone, so filling the cells above saves nothing.
  connect(m_pList, &CAnimalInfoList::ValueEdited, this,
          [this](int row, int column) { OnValueEdited(row, column); });
}

// The edited cell is ignored: all values are collected in row order, so that entry i belongs to
// field i, and a missing cell gives an empty string.
void CEditAnimalFieldDlg::OnValueEdited(int, int) {
  std::vector<std::string> values;
  for (int r = 0; r < m_pList->rowCount(); ++r) {
    QTableWidgetItem* cell = m_pList->item(r, 2);
    values.push_back(cell ? cell->text().toStdString() : std::string());
  }
  m_animal.SetFieldValues(values);
  // Without an experiment the change stays in memory.
  if (m_pExperiment) m_pExperiment->SaveAnimalInfo(m_design);
}

}  // namespace kestrova
