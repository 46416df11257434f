/*
 * Connects the workbench page to its settings: which widget a tree node shows, which command a
 * button runs, and how those commands reach the tree, the buttons and the dialogs. The constructor
 * does the wiring once, and from then on control arrives through callbacks held by the page. A
 * factory reads the current platform setting, while a command goes to m_zones or m_lists, which
 * work back through the host methods at the end. The callbacks capture this object or the context,
 * so both must live as long as the page can call them.
 */
#include "pages/workbench/settings_pages.h"

#include <QTreeWidgetItem>
#include <cmath>

#include "core/acquisition/video_camera.h"
#include "core/model/platform_setting.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/add_nine_zone_dlg.h"
#include "pages/workbench/animal_field_discription_dlg.h"
#include "pages/workbench/animal_field_input_dlg.h"
#include "pages/workbench/cross_zone_input_dlg.h"
#include "pages/workbench/detect_background_dlg.h"
#include "pages/workbench/detect_method_dlg.h"
#include "pages/workbench/detect_thresh_dlg.h"
#include "pages/workbench/dilate_erosion_dlg.h"
#include "pages/workbench/event_and_option_dlg.h"
#include "pages/workbench/event_and_option_input_dlg.h"
#include "pages/workbench/event_setting_dlg.h"
#include "pages/workbench/expr_platform.h"
#include "pages/workbench/hidden_area_inf_dlg.h"
#include "pages/workbench/interest_point_dlg.h"
#include "pages/workbench/label_keeping_delegate.h"
#include "pages/workbench/new_platform_discription_dlg.h"
#include "pages/workbench/sixteen_zone_dlg.h"
#include "pages/workbench/states_thresh_dlg.h"
#include "pages/workbench/test_param_dlg.h"
#include "pages/workbench/time_segment_discription_dlg.h"
#include "pages/workbench/time_segment_input_dlg.h"
#include "pages/workbench/track_param_dlg.h"
#include "pages/workbench/twenty_five_zone_dlg.h"
#include "pages/workbench/video_source_dlg.h"
#include "pages/workbench/zone_info_dlg.h"
#include "widgets/controls/hover_button.h"
#include "widgets/view/my_video_display_window.h"

namespace kestrova {

// Members are built in the order the header declares them, so m_dialogNamer must stay before
// m_zones, which takes its address. m_zones and m_lists receive *this before construction is
// finished; the host methods use only m_page and m_prompt, which are already set by then.
CSettingsPages::CSettingsPages(CAppContext& context, CExprPlatform& page, IPrompt& prompt)
    : m_context(context),
      m_page(page),
      m_prompt(prompt),
      m_dialogNamer(prompt, &page,
                    [&context](const std::string& name) {
                      // Looks at the setting at the time of the call, so a platform loaded later
                      // is covered. With no setting the answer is false: the name is not in use.
                      return context.m_pPlatformSetting &&
                             CZoneCommands::HasZoneName(*context.m_pPlatformSetting, name);
                    }),
      m_zones(context, *this, *page.View(), prompt, &m_dialogNamer),
      m_lists(context, *this, prompt) {
  // The view's controller gets m_zones itself as namer, while m_dialogNamer is given only to
  // m_zones.
  page.View()->Controller().SetNamer(&m_zones);
  CLabelKeepingDelegate::Install(*page.Tree());
  page.SetZoneLoader([this] { m_zones.LoadZones(); });
  page.SetListLoader([this] { m_lists.LoadNodes(); });
  RegisterPages();
  RegisterCommands();
}

// Registers a factory for each of the sixteen fixed nodes. A new SettingsNode value needs an entry
// here as well as a row in the tree's own node table.
void CSettingsPages::RegisterPages() {
  // Wraps a maker so that the setting is fetched when the page is built, not when it is
  // registered; a page built after another platform is loaded shows that platform's values. make
  // is captured by copy because the parameter is gone once reg returns.
  auto reg = [this](SettingsNode node, auto make) {
    m_page.RegisterPage(node,
                        [&context = m_context, make](QWidget* parent) -> std::unique_ptr<QWidget> {
                          const CPlatformSetting* p = context.m_pPlatformSetting.get();
                          // No page is built while there is no platform setting, which lets the
                          // makers below take a reference without testing it.
                          if (p == nullptr) return nullptr;
                          return make(*p, parent);
                        });
  };
  // Plain pointers, so the makers can capture them by value. Capturing these locals by reference
  // would leave the makers with dangling references once this function returns.
  IMessageTarget* target = &m_page;
  IPrompt* prompt = &m_prompt;
  CAppContext* context = &m_context;
  reg(SettingsNode::Root, [](const CPlatformSetting& p, QWidget* parent) {
    return std::make_unique<CNewPlatformDiscriptionDlg>(p.GetName(), parent);
  });
  reg(SettingsNode::VideoSource, [prompt, target, context](const CPlatformSetting& p,
                                                           QWidget* parent) {
    std::vector<std::string> cameras;
    // The names are asked for each time the page is built. Without a camera object the list stays
    // empty and the page is still created.
    if (context->m_pVideoCamera) cameras = context->m_pVideoCamera->GetCameraNames();
    return std::make_unique<CVideoSourceDlg>(*prompt, target, p.VideoSourceType, cameras, parent);
  });
  reg(SettingsNode::Zones, [prompt, target](const CPlatformSetting& p, QWidget* parent) {
    // Rounded, so the percent read back is the rate stored (0.53 shows 53).
    const int percent = static_cast<int>(std::lround(p.OverlappingAreaRate * 100.0f));
    return std::make_unique<CZoneInfoDlg>(*prompt, target, percent, p.CalibrationValue, parent);
  });
  reg(SettingsNode::InterestZones, [](const CPlatformSetting&, QWidget* parent) {
    return std::make_unique<CInterestPointDlg>(parent);
  });
  reg(SettingsNode::HiddenZones, [](const CPlatformSetting&, QWidget* parent) {
    return std::make_unique<CHiddenAreaInfDlg>(parent);
  });
  reg(SettingsNode::Detection, [](const CPlatformSetting&, QWidget* parent) {
    return std::make_unique<CTrackParamDlg>(parent);
  });
  reg(SettingsNode::DetectMethod, [target](const CPlatformSetting& p, QWidget* parent) {
    return std::make_unique<CDetectMethodDlg>(target, p.Arithmetic, p.TrackPosition, parent);
  });
  reg(SettingsNode::DetectThresh, [target](const CPlatformSetting& p, QWidget* parent) {
    // The high threshold goes before the low one, while both size pairs run from minimum to
    // maximum.
    return std::make_unique<CDetectThreshDlg>(target, p.HighThreshold, p.LowThreshold,
                                              p.MouseWidthMin, p.MouseWidthMax, p.MouseHeightMin,
                                              p.MouseHeightMax, parent);
  });
  reg(SettingsNode::DetectBackground, [target](const CPlatformSetting& p, QWidget* parent) {
    // The stored method is only the starting point; a page that already exists learns of a later
    // change through ShowDetectMethod.
    return std::make_unique<CDetectBackgroundDlg>(target, p.Arithmetic, p.MouseContrast,
                                                  p.CurrentFrameWeight, parent);
  });
  reg(SettingsNode::DilateErosion, [target](const CPlatformSetting& p, QWidget* parent) {
    return std::make_unique<CDilateErosionDlg>(target, p.DilateErosionMode, p.DilatePixel,
                                               p.ErosionPixel, parent);
  });
  reg(SettingsNode::StateThresh, [target](const CPlatformSetting& p, QWidget* parent) {
    return std::make_unique<CStatesThreshDlg>(target, p.MobilityThreshold, parent);
  });
  reg(SettingsNode::TestParams, [target](const CPlatformSetting& p, QWidget* parent) {
    return std::make_unique<CTestParamDlg>(target, p.StartDelay, p.EndDelay, parent);
  });
  reg(SettingsNode::AnimalFields, [](const CPlatformSetting&, QWidget* parent) {
    return std::make_unique<CAnimalFieldDiscriptionDlg>(parent);
  });
  reg(SettingsNode::EventKeys, [prompt, target, context](const CPlatformSetting&, QWidget* parent) {
    // Reads the keys through the context instead of p, which is the same object seen as const. The
    // wrapper has tested that pointer just before this call.
    return std::make_unique<CEventSettingDlg>(*prompt, target,
                                              context->m_pPlatformSetting->GetEventKeys(), parent);
  });
  reg(SettingsNode::Trigger, [](const CPlatformSetting&, QWidget* parent) {
    return std::make_unique<CEventAndOptionDlg>(parent);
  });
  reg(SettingsNode::Analysis, [](const CPlatformSetting&, QWidget* parent) {
    return std::make_unique<CTimeSegmentDiscriptionDlg>(parent);
  });
}

void CSettingsPages::RegisterCommands() {
  // Pairs a button id with the tool number that OnDrawZone receives.
  const std::pair<int, int> draws[] = {{CExprPlatform::IDC_DRAW_RECT, 2},
                                       {CExprPlatform::IDC_DRAW_ELLIPSE, 3},
                                       {CExprPlatform::IDC_DRAW_RING, 4},
                                       {CExprPlatform::IDC_DRAW_POLYGON, 5}};
  // The init capture tool = tool makes a plain copy, because C++17 does not let a lambda capture a
  // structured binding directly. It also keeps the number after the loop has moved on.
  for (auto [id, tool] : draws)
    m_page.RegisterCommand(id, [this, tool = tool] { m_zones.OnDrawZone(tool); });
  // The second number is the cells along one side, so IDC_GRID_3 asks for 3 x 3, that is nine
  // cells. AskCellNames knows the same four sizes, and a new size has to be added in both places.
  const std::pair<int, int> grids[] = {{CExprPlatform::IDC_GRID_2, 2},
                                       {CExprPlatform::IDC_GRID_3, 3},
                                       {CExprPlatform::IDC_GRID_4, 4},
                                       {CExprPlatform::IDC_GRID_5, 5}};
  for (auto [id, n] : grids) m_page.RegisterCommand(id, [this, n = n] { m_zones.OnSubdivide(n); });
  m_page.RegisterCommand(CExprPlatform::IDC_DELETE_ZONE, [this] { m_zones.OnDeleteZone(); });
  m_page.RegisterCommand(CExprPlatform::ID_ADD_TIME_SEGMENT,
                         [this] { m_lists.OnAddTimeSegment(); });
  m_page.RegisterCommand(CExprPlatform::ID_DELETE_TIME_SEGMENT,
                         [this] { m_lists.OnDeleteTimeSegment(); });
  m_page.RegisterCommand(CExprPlatform::ID_ADD_ANIMAL_FIELD,
                         [this] { m_lists.OnAddAnimalField(); });
  m_page.RegisterCommand(CExprPlatform::ID_DELETE_ANIMAL_FIELD,
                         [this] { m_lists.OnDeleteAnimalField(); });
  m_page.RegisterCommand(CExprPlatform::ID_ADD_TRIGGER, [this] { m_lists.OnAddTrigger(); });
  m_page.RegisterCommand(CExprPlatform::ID_DELETE_TRIGGER, [this] { m_lists.OnDeleteTrigger(); });
}

// Reaches the background page only if one exists. The cast gives null both for a missing page and
// for a widget of another type, and then nothing happens; a page built later takes its method from
// the setting.
void CSettingsPages::ShowDetectMethod(int method) {
  QTreeWidgetItem* node = m_page.Tree()->Node(SettingsNode::DetectBackground);
  if (auto* page = dynamic_cast<CDetectBackgroundDlg*>(m_page.Registry().Find(node)))
    page->SetMethod(method);
}

CSettingsTree& CSettingsPages::SettingsTree() { return *m_page.Tree(); }
// The parent widget and the message target are the same page object, seen through two of its base
// types.
QWidget* CSettingsPages::PageParent() { return &m_page; }
IMessageTarget* CSettingsPages::PageTarget() { return &m_page; }

// Ownership moves on to the page. A caller that still needs the widget afterwards must take a raw
// pointer before it gives the page up.
void CSettingsPages::AddNodePage(const QTreeWidgetItem* item, std::unique_ptr<QWidget> page) {
  m_page.AddPage(item, std::move(page));
}

void CSettingsPages::RemoveNodePages(const QTreeWidgetItem* item) { m_page.RemovePages(item); }

void CSettingsPages::SelectNode(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  m_page.Tree()->setCurrentItem(item);
  // Shown directly instead of relying on the selection, because Qt sends no currentItemChanged
  // when the item was already the current one. An item without a page is only selected here.
  if (QWidget* page = m_page.Registry().Find(item)) m_page.ShowPage(page);
}

void CSettingsPages::EnableDeleteZoneButton(bool enable) {
  // The button must already exist, since the looked-up pointer is used at once.
  m_page.Button(CExprPlatform::IDC_DELETE_ZONE)->setEnabled(enable);
}

void CSettingsPages::EnableSubdivision(bool cross, bool others) {
  m_page.Button(CExprPlatform::IDC_GRID_2)->setEnabled(cross);
  for (int id : {CExprPlatform::IDC_GRID_3, CExprPlatform::IDC_GRID_4, CExprPlatform::IDC_GRID_5})
    m_page.Button(id)->setEnabled(others);
}

EditState CSettingsPages::CurrentEditState() const { return m_page.LifeCycle().State(); }

// Asked anew on each call and not cached, so a caller sees a detector that was created or dropped
// in the meantime.
IDetector* CSettingsPages::CurrentDetector() { return m_page.LifeCycle().Detector(); }

bool CSettingsPages::AskCellNames(int n, const std::vector<std::string>& taken,
                                  std::vector<std::string>& names) {
  // The four dialogs share this base, so the code after the switch serves every size. For n = 4
  // the sixteen-cell dialog is made, and its names are read through the same GetNames call.
  std::unique_ptr<CCellNamesDlg> dlg;
  switch (n) {
    case 2:
      dlg = std::make_unique<CCrossZoneInputDlg>(m_prompt, taken, &m_page);
      break;
    case 3:
      dlg = std::make_unique<CAddNineZoneDlg>(m_prompt, taken, &m_page);
      break;
    case 4:
      dlg = std::make_unique<CSixteenZoneDlg>(m_prompt, taken, &m_page);
      break;
    case 5:
      dlg = std::make_unique<CTwentyFiveZoneDlg>(m_prompt, taken, &m_page);
      break;
    // Another size is answered like a cancel, before any dialog opens and with names untouched.
    default:
      return false;
  }
  // The caller's vector is written only after OK, so a cancel leaves it as it was.
  if (dlg->DoModal() != IDOK) return false;
  names = dlg->GetNames();
  return true;
}

bool CSettingsPages::AskTimeSegment(std::string& name, int& start, int& end) {
  // The caller's three values go into the dialog, so they must be set before the call. They are
  // replaced together after OK; on cancel this method writes none of them.
  CTimeSegmentInputDlg dlg(m_prompt, name, start, end, &m_page);
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.GetName();
  start = dlg.GetStart();
  end = dlg.GetEnd();
  return true;
}

bool CSettingsPages::AskAnimalField(std::string& name, int& type, std::string& unit,
                                    std::string& description) {
  // Unlike the time segment, this dialog gets no starting values: the four references are pure
  // outputs, and they keep their old contents on cancel.
  CAnimalFieldInputDlg dlg(m_prompt, &m_page);
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.GetName();
  type = dlg.GetType();
  unit = dlg.GetUnit();
  description = dlg.GetDescription();
  return true;
}

bool CSettingsPages::AskTrigger(const std::vector<std::string>& zoneNames, std::string& eventName,
                                std::string& zoneName, int& stayTime) {
  CEventAndOptionInputDlg dlg(m_prompt, zoneNames, &m_page);
  if (dlg.DoModal() != IDOK) return false;
  eventName = dlg.GetEventName();
  // The zone comes back as a name, not as an index into zoneNames.
  zoneName = dlg.GetRelatedZone();
  stayTime = dlg.GetStayTime();
  return true;
}

}  // namespace kestrova
