// CNewExprForm: the first tab page, 实验设计: the experiment's name and
// description on the left, the grid of its groups on the right. A thin widget:
// what an edit or a message does to the design is CDesignGridRules'; this
// class lays the controls out, hands their changes on and repaints.
//
// Messages answered (returning 1): WM_EXPERIMENT_OPENED, WM_EXPERIMENT_LOCKED,
// WM_ANIMAL_FIELDS_CHANGED and the grid's WM_GRID_CELL_EDITED (-1 after a
// refusal). Sent to the acquisition page: WM_DESIGN_CHANGED with wParam 0 and
// lParam a const char* to the experiment's name (UTF-8, valid during the
// call), or wParam 1 and lParam 0 when a group row changed.
//
// The grid is made at the first layout of the shown page (or at the first
// message), and its row count stays as that layout gave it.
#pragma once

#include <QRect>
#include <QWidget>
#include <memory>

#include "core/platform/window_messages.h"

class QFrame;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace kestrova {

class CAppContext;

class CDesignGridRules;
class CGridCtrl;

class CNewExprForm : public QWidget, public IMessageTarget {
  Q_OBJECT

 public:
  explicit CNewExprForm(CAppContext& context, QWidget* parent = nullptr);
  ~CNewExprForm() override;

  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override;

  // Lays the page out and makes the grid; runs once, at the first show.
  void OnInitialUpdate();
  bool IsInitialised() const { return m_bInitialised; }

  void OnNameChanged();
  void OnDescriptionChanged();
  void OnExperimentOpened();
  void OnExperimentLocked();
  void OnAnimalFieldsChanged();
  LRESULT OnGridCellEdited(int col, int row, const std::string& text);

  QLineEdit* NameEdit() const { return m_pNameEdit; }
  QTextEdit* DescriptionEdit() const { return m_pDescription; }
  CGridCtrl* Grid() const { return m_pGrid.get(); }
  QLabel* InfoTitle() const { return m_pInfoTitle; }
  QLabel* GroupTitle() const { return m_pGroupTitle; }
  QLabel* NameLabel() const { return m_pNameLabel; }
  QRect GridRect() const { return m_rcGrid; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Layout();
  void InitGrid();
  void Repaint();
  void ApplyTitleFont();

  CAppContext& m_context;
  QLabel* m_pInfoTitle = nullptr;   // "实验信息"
  QLabel* m_pGroupTitle = nullptr;  // "分组信息"
  QLabel* m_pBand = nullptr;        // the empty band along the left edge
  QLabel* m_pNameLabel = nullptr;   // "实验名称"
  QLineEdit* m_pNameEdit = nullptr;
  QFrame* m_pDivider = nullptr;
  QTextEdit* m_pDescription = nullptr;
  std::unique_ptr<CGridCtrl> m_pGrid;
  std::unique_ptr<CDesignGridRules> m_pRules;
  bool m_bInitialised = false;
  QRect m_rcClient;
  QRect m_rcGrid;
};

}  // namespace kestrova
