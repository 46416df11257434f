// CDataManagement: the fourth tab page, 数据管理: three commands (refresh,
// track filter, export) and the tree of optional metrics on the left, the
// result grid on the right. A thin widget over CDataManagementRules, which
// holds what each command and message does.
//
// Messages answered (each returning 1): WM_DESIGN_LISTS_CHANGED,
// WM_TIME_SEGMENTS_CHANGED, WM_TRACK_RESULTS_STORED, WM_EXPERIMENT_OPENED.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "core/platform/window_messages.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace kestrova {

class CAppContext;

class CDataManagementRules;
class CGridCtrl;
class CGroupBox;
class CTreeCtrlX;

class CDataManagement : public QWidget, public IMessageTarget {
  Q_OBJECT

 public:
  explicit CDataManagement(CAppContext& context, QWidget* parent = nullptr);
  ~CDataManagement() override;

  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override;

  void OnRefreshResults();
  void OnApplyMetrics();
  void OnTrackFilter();
  void OnExportToExcel();
  void BuildMetricTree(bool withZones);
  // The option bits the tree's checks give: the arena node first (by its
  // place, whatever its name), then one entry per zone node.
  void ReadMetricTree(int& arenaBits, std::vector<int>& zoneBits) const;

  CDataManagementRules& Rules() { return *m_pRules; }
  CGridCtrl* Grid() const { return m_pGrid; }
  CTreeCtrlX* MetricTree() const { return m_pTree; }
  QPushButton* RefreshButton() const { return m_pRefresh; }
  QPushButton* FilterButton() const { return m_pFilter; }
  QPushButton* ExportButton() const { return m_pExport; }
  QPushButton* ApplyButton() const { return m_pApply; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void LayoutControls();
  void CascadeCheck(QTreeWidgetItem* item);
  // Checks the options the rules hold, as an opened experiment chose them.
  void ShowOptionsInTree();
  void ShowGrid();

  CAppContext& m_context;
  std::unique_ptr<CDataManagementRules> m_pRules;
  CGridCtrl* m_pGrid = nullptr;
  CTreeCtrlX* m_pTree = nullptr;
  CGroupBox* m_pCommands = nullptr;
  CGroupBox* m_pChoice = nullptr;
  QLabel* m_pTitle = nullptr;
  QLabel* m_pStrip = nullptr;
  QLabel* m_pCommandsTitle = nullptr;
  QLabel* m_pChoiceTitle = nullptr;
  QLabel* m_pRefreshLabel = nullptr;
  QLabel* m_pFilterLabel = nullptr;
  QLabel* m_pExportLabel = nullptr;
  QLabel* m_pApplyLabel = nullptr;
  QWidget* m_pSeparator = nullptr;
  QPushButton* m_pRefresh = nullptr;
  QPushButton* m_pFilter = nullptr;
  QPushButton* m_pExport = nullptr;
  QPushButton* m_pApply = nullptr;
  bool m_bCascading = false;
  bool m_bShown = false;  // the first grid is made again at the page's real size
};

}  // namespace kestrova
