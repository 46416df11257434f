// CAnimalInfoList: the list of an animal's attribute values. A double click on
// a value cell (column 2 or later) edits it in place; a numeric row takes a
// decimal number and says so when it refuses a character. When the edit
// loses the focus its text goes into the cell and ValueEdited(row, column)
// tells the dialog.
#pragma once

#include <QString>
#include <QTableWidget>
#include <vector>

class QLineEdit;

namespace kestrova {

class CAnimalInfoList : public QTableWidget {
  Q_OBJECT
 public:
  enum : int { kNumericRow = 0, kTextRow = 1 };

  explicit CAnimalInfoList(QWidget* parent = nullptr);

  void SetRowNumeric(int row, int flag);
  // Places the edit over the cell; false for columns 0 and 1.
  bool BeginEdit(int row, int column);
  // Writes the edit's text into the cell and hides it.
  void EndEdit();
  QLineEdit* Editor() const { return m_pEdit; }
  // The last message shown for a refused character ("" when none was).
  const QString& RefusalText() const { return m_sRefusal; }

 signals:
  void ValueEdited(int row, int column);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_pEdit = nullptr;
  QString m_sRefusal;
  std::vector<int> m_numeric;
  int m_nRow = -1;
  int m_nColumn = -1;
};

}  // namespace kestrova
