// CEditAnimalFieldDlg, 编辑动物属性: one animal's attribute values, one row per
// value; every finished edit becomes the animal's values and the experiment's
// design is stored at once (Cancel undoes nothing stored).
#pragma once

#include <QDialog>

class QLabel;

namespace kestrova {

class Animal;
class CAnimalInfoList;
class CExperiment;
class CExperimentDesign;
class CPlatformSetting;

class CEditAnimalFieldDlg : public QDialog {
  Q_OBJECT
 public:
  CEditAnimalFieldDlg(Animal& animal, const CPlatformSetting& platform, CExperiment* experiment,
                      const CExperimentDesign& design, QWidget* parent = nullptr);

  void OnValueEdited(int row, int column);
  CAnimalInfoList* List() const { return m_pList; }
  QLabel* NameLabel() const { return m_pName; }

 private:
  Animal& m_animal;
  CExperiment* m_pExperiment;
  const CExperimentDesign& m_design;
  QLabel* m_pName = nullptr;
  CAnimalInfoList* m_pList = nullptr;
};

}  // namespace kestrova
