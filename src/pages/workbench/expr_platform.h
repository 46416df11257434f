// CExprPlatform: the page of the tab 实验设置, where a platform is created,
// loaded, edited, saved, saved under a new name and deleted, with the live
// preview of its video. A thin widget: the life cycle (CPlatformLifeCycle), the
// messages and their dirty bits (CWorkbenchMessages), the edit rules
// (CEditRuleChecker) and the preview (CPlatformPreview) hold the rules; this
// class lays out the controls, owns the two preview timers and the settings
// tree with its pages, and forwards.
//
// The settings pages, the zone commands and the segment, field and trigger
// commands plug in through RegisterPage, RegisterCommand and SetZoneLoader.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/platform/window_messages.h"
#include "pages/workbench/page_registry.h"
#include "pages/workbench/platform_life_cycle.h"
#include "pages/workbench/platform_preview.h"
#include "pages/workbench/preview_host.h"
#include "pages/workbench/settings_tree.h"
#include "pages/workbench/workbench_host.h"
#include "pages/workbench/workbench_messages.h"

class QLabel;
class QFrame;
class QTreeWidgetItem;

namespace kestrova {

class CAppContext;

class CHoverButton;
class CSettingsPages;
class CMyVideoDisplayWindow;

// A page that shows the platform's name (the root's page) takes a new one here.
class IPlatformNamePage {
 public:
  virtual ~IPlatformNamePage() = default;
  virtual void ShowPlatformName(const std::string& name) = 0;
};

class CExprPlatform : public QWidget,
                      public IMessageTarget,
                      public IWorkbenchHost,
                      public IPreviewHost {
  Q_OBJECT

 public:
  enum : int {
    IDC_LOAD_PLATFORM = 1013,
    IDC_SAVE_PLATFORM = 1014,
    IDC_NEW_PLATFORM = 1017,
    IDC_DELETE_PLATFORM = 1018,
    IDC_SELECT_TOOL = 1022,
    IDC_DRAW_RECT = 1025,
    IDC_RULER_TOOL = 1026,
    IDC_DRAW_ELLIPSE = 1027,
    IDC_DRAW_POLYGON = 1028,
    IDC_DELETE_ZONE = 1029,
    IDC_GRID_2 = 1030,
    IDC_GRID_3 = 1031,
    IDC_GRID_4 = 1032,
    IDC_GRID_5 = 1035,
    IDC_DRAW_RING = 1036,
    IDC_HEAD_TAIL = 1037,
    IDC_PLATFORM_FILLER = 1019,
    IDC_TOOL_FILLER = 1023,
    ID_ADD_TIME_SEGMENT = 32780,
    ID_DELETE_TIME_SEGMENT = 32781,
    ID_ADD_ANIMAL_FIELD = 32784,
    ID_DELETE_ANIMAL_FIELD = 32785,
    ID_SAVE_PLATFORM_AS = 32828,
    ID_ADD_TRIGGER = 32831,
    ID_DELETE_TRIGGER = 32832,
  };
  // The video view's fixed size.
  static constexpr int kViewWidth = 640;
  static constexpr int kViewHeight = 480;

  // The context's m_pPrompt must be set: the page and its view show their boxes through it.
  explicit CExprPlatform(CAppContext& context, QWidget* parent = nullptr);
  ~CExprPlatform() override;

  LRESULT OnMessage(unsigned id, WPARAM wParam, LPARAM lParam) override;
  // A button or menu command.
  void OnCommand(int id);
  // Tooltip of a button, menu text of a menu command; null for another id.
  static const char* CommandText(int id);

  // --- plug-ins
  using PageFactory = std::function<std::unique_ptr<QWidget>(QWidget* parent)>;
  void RegisterPage(SettingsNode node, PageFactory factory);
  void RegisterCommand(int id, std::function<void()> handler);
  // Loads the platform's zones into the tree and the view during the tree build;
  // by default the zones go to the view and the outline to the detector.
  void SetZoneLoader(std::function<void()> loader);
  // Makes the attribute-field and trigger nodes during the tree build.
  void SetListLoader(std::function<void()> loader);
  // Registers a page for an item added after the build (a new zone, a field).
  QWidget* AddPage(const QTreeWidgetItem* item, std::unique_ptr<QWidget> page);
  // Hides the shown page and shows this one in the page area.
  void ShowPage(QWidget* page);
  // Destroys the pages of an item (the shown page may be one of them).
  void RemovePages(const QTreeWidgetItem* item);
  CSettingsPages* Pages() const { return m_pPages.get(); }

  // --- parts, for the plug-ins and the tests
  CSettingsTree* Tree() const { return m_pTree; }
  CMyVideoDisplayWindow* View() const { return m_pView; }
  CHoverButton* Button(int id) const;
  CPlatformPreview& Preview() { return m_preview; }
  CPlatformLifeCycle& LifeCycle() { return m_lifeCycle; }
  CPageRegistry& Registry() { return m_registry; }
  QWidget* ShownPage() const { return m_pShownPage; }
  QWidget* DescriptionPage() const { return m_pDescription; }
  const QTimer& Timer(int id) const { return m_timers[id == 1 ? 1 : 0]; }
  float GetScaleX() const { return m_fScaleX; }
  float GetScaleY() const { return m_fScaleY; }

  // --- IWorkbenchHost
  bool AskPlatformName(bool saveAs, std::string& name) override;
  bool AskPlatformToLoad(std::string& name) override;
  bool HasTree() const override;
  void BuildSettingsTree() override;
  void ClearSettingsTree() override;
  void SetRootName(const std::string& name) override;
  void ShowEmptyPlatform() override;
  void SetViewLocked(bool locked) override;
  void EnableSubdivisionButtons(bool enable) override;
  void EnableHeadTailButton(bool enable) override;
  void EnableEventKeyPage(bool enable) override;
  void OnOutlineDrawn(int kind) override;
  void ShowDetectMethod(int method) override;
  void OnShapeNamed(int role, const std::string& name) override;
  void OnShapeEdited(int role) override;
  bool OnRulerMoved() override;

  // --- IPreviewHost
  void StartTimer(int id, int periodMs) override;
  void KillTimer(int id) override;
  void ShowFrame(const std::uint8_t* frame, int width, int height) override;
  void SetSourceSize(int width, int height) override;
  void Repaint() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void CreateControls();
  void Layout();
  void MakePage(SettingsNode node, QTreeWidgetItem* item);
  void LoadZonesIntoView();
  void OnTreeItemClicked(QTreeWidgetItem* item);
  void OnTreeContextMenu(const QPoint& pos);
  bool eventFilter(QObject* watched, QEvent* event) override;

  CAppContext& m_context;
  CPlatformPreview m_preview;
  CPlatformLifeCycle m_lifeCycle;
  CWorkbenchMessages m_messages;
  CPageRegistry m_registry;
  std::array<QTimer, 2> m_timers;

  QLabel* m_pPlatformTitle = nullptr;
  QLabel* m_pVideoTitle = nullptr;
  QLabel* m_pSettingsTitle = nullptr;
  QFrame* m_pVDivider = nullptr;
  QFrame* m_pHDivider = nullptr;
  CSettingsTree* m_pTree = nullptr;
  CMyVideoDisplayWindow* m_pView = nullptr;
  QWidget* m_pDescription = nullptr;  // owned through the Qt parent
  QWidget* m_pShownPage = nullptr;
  std::map<int, CHoverButton*> m_buttons;
  std::map<int, std::function<void()>> m_commands;
  std::map<SettingsNode, PageFactory> m_factories;
  std::function<void()> m_zoneLoader;
  std::function<void()> m_listLoader;
  QRect m_pageArea;
  int m_nSplitX = 0;
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  // Last: its pages and commands go before the tree and the view.
  std::unique_ptr<CSettingsPages> m_pPages;
};

}  // namespace kestrova
