// The track filter's dialog: a copy of the acquisition page's experiment tree
// (experiment, group, animal, track) with a check box on every item; OK
// collects the checked tracks.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace kestrova {

class CAppContext;
class CShadeButton;
class CTreeCtrlX;

class CListOptionDlg : public QDialog {
  Q_OBJECT

 public:
  // context: the open experiment, whose design and tracks make the tree when
  // there is no tree to copy.
  explicit CListOptionDlg(const CAppContext& context, QWidget* parent = nullptr);

  // Copies source, every item checked and expanded; without a source the same
  // tree is made from the open experiment's design and tracks.
  void CopyTree(const QTreeWidget* source);
  void OnOK();
  std::vector<std::string> GetChosenTracks() const { return m_chosen; }

  CTreeCtrlX* Tree() const { return m_pTree; }

  // Gives every descendant of item the item's check state.
  static void CheckDescendants(QTreeWidgetItem* item);

 private:
  void BuildFromExperiment();

  const CAppContext& m_context;
  CTreeCtrlX* m_pTree = nullptr;
  CShadeButton* m_pOk = nullptr;
  CShadeButton* m_pCancel = nullptr;
  std::vector<std::string> m_chosen;
  bool m_bCopying = false;
};

}  // namespace kestrova
