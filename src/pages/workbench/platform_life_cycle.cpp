/*
 * Replaces, saves and deletes the one platform held by the context, keeping the detector, its
 * link, the track manager and the settings tree in step with it. New and Load share an order: edit
 * rules, offer to save, ask for a name, close the old platform, put the new one in the context,
 * make a detector, push the settings to it. The dirty bits in the context decide whether a stored
 * platform needs an update.
 */
#include "pages/workbench/platform_life_cycle.h"

#include <vector>

#include "core/acquisition/quorvex.h"
#include "core/model/platform_setting.h"
#include "core/platform/prompt.h"
#include "core/storage/experiment.h"
#include "core/storage/platform_store.h"
#include "core/tracks/track_manager.h"
#include "pages/shared/acquisition_guard.h"
#include "pages/shared/app_context.h"
#include "pages/workbench/detector_settings.h"
#include "pages/workbench/platform_preview.h"
#include "pages/workbench/quorvex_detector.h"
#include "pages/workbench/workbench_host.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {

namespace {

constexpr unsigned kQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr unsigned kInformation = MB_OK | MB_ICONINFORMATION;

std::unique_ptr<IDetector> DefaultLink(CQuorvex& detector) {
  return std::make_unique<CQuorvexDetector>(detector);
}

}  // namespace

// An empty factory falls back to DefaultLink, so m_factory can be called without a check.
CPlatformLifeCycle::CPlatformLifeCycle(CAppContext& context, IWorkbenchHost& host,
                                       CPlatformPreview& preview, DetectorFactory factory)
    : m_context(context),
      m_host(host),
      m_preview(preview),
      m_factory(factory ? std::move(factory) : DefaultLink) {}

// Defined here because unique_ptr needs the complete IDetector to delete it, and the header only
// declares the class.
CPlatformLifeCycle::~CPlatformLifeCycle() = default;

IPrompt& CPlatformLifeCycle::Prompt() const { return *m_context.m_pPrompt; }

// The flags are a snapshot taken now, while platformUsed asks the track manager only when it is
// called. It holds the name by copy but the context by reference, so the state must not outlive
// the context.
EditState CPlatformLifeCycle::State() const {
  EditState state;
  state.videoOpen = m_preview.IsVideoOpen();
  state.experimentMode = m_context.m_nExperimentMode;
  state.experimentStarted = m_context.m_bExperimentStarted;
  state.testRunning = m_context.m_bTestRunning;
  state.acquisitionBusy = m_context.m_bAcquisitionBusy;
  const std::string name = m_strPlatformName;
  state.platformUsed = [&context = m_context, name] {
    return context.m_pTrackManager && context.m_pTrackManager->IsPlatformUsed(name);
  };
  return state;
}

bool CPlatformLifeCycle::CheckEdit(EditCommand command) const {
  return CEditRuleChecker::Check(command, State(), Prompt());
}

void CPlatformLifeCycle::NotifyZonesChanged(const CAppContext& context) {
  SendToPage(context.m_pTrackAnalyzeFormTab, WM_SHAPE_EDITED, 0, 0);
  SendToPage(context.m_pDataManagementTab, WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
}

// The link refers to the detector, so it goes first; the assignment then destroys the old
// detector, and only after that is a link made to the new one.
void CPlatformLifeCycle::NewDetector() {
  m_pDetector.reset();
  m_context.m_pQuorvex = std::make_unique<CQuorvex>();
  m_pDetector = m_factory(*m_context.m_pQuorvex);
}

// Does nothing without an open experiment, so callers need not check for one.
void CPlatformLifeCycle::StorePlatformNameInExperiment(const std::string& name) {
  if (!m_context.m_pExperiment) return;
  m_context.m_pExperiment->SetPlatformName(name);
  m_context.m_pExperiment->SavePlatformName();
}

// Must run while m_strPlatformName still names the old platform. A platform that is not stored is
// asked about even with no dirty bit set; a stored one only when some bit is set, and the update
// is given those bits. The box has no Cancel: No skips the save and the caller goes on.
void CPlatformLifeCycle::SavePrompt() {
  if (!m_host.HasTree() || !m_context.m_pPlatformSetting || !m_context.m_pPlatformStore) return;
  const std::string& name = m_strPlatformName;
  if (!m_context.m_pPlatformStore->PlatformExists(name)) {
    if (Prompt().MessageBox("是否保存平台" + name + "?", "新建平台", kQuestion) == IDYES)
      m_context.m_pPlatformStore->SaveNewPlatform(*m_context.m_pPlatformSetting);
  } else if (m_context.m_dwPlatformDirty != 0) {
    if (Prompt().MessageBox("是否保存对平台" + name + "的修改?", "新建平台", kQuestion) == IDYES)
      m_context.m_pPlatformStore->UpdatePlatform(*m_context.m_pPlatformSetting,
                                                 m_context.m_dwPlatformDirty);
  }
}

// Users go before what they use: the preview stops first, so no tick asks for a platform or
// detector that is being freed. The platform name and the dirty bits are not touched here.
void CPlatformLifeCycle::ClosePlatform() {
  m_preview.Stop();
  // Analyzers of the open experiment must not keep reading the platform below.
  if (m_context.m_pTrackManager) m_context.m_pTrackManager->SetPlatform(nullptr);
  m_context.m_pPlatformSetting.reset();
  m_pDetector.reset();
  m_context.m_pQuorvex.reset();
  m_host.ShowEmptyPlatform();
}

void CPlatformLifeCycle::OnNewPlatform() {
  if (!CheckEdit(EditCommand::NewPlatform)) return;
  SavePrompt();
  std::string name;
  // Nothing has been closed yet, so returning without a name keeps the current platform.
  if (!m_host.AskPlatformName(false, name)) return;
  // Changed only now, because SavePrompt asks about the old platform by this name.
  m_strPlatformName = name;
  ClosePlatform();
  m_context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
  m_context.m_pPlatformSetting->SetName(name);
  if (m_context.m_pTrackManager)
    m_context.m_pTrackManager->SetPlatform(m_context.m_pPlatformSetting.get());
  NewDetector();
  // The new detector starts from the platform's defaults, as a loaded one does.
  CDetectorSettings::PushAll(*m_context.m_pPlatformSetting, *m_pDetector);
  m_host.BuildSettingsTree();
  m_host.SetViewLocked(false);
  m_context.m_nModifiedFlags |= kModifiedPlatform;
  NotifyZonesChanged(m_context);
}

void CPlatformLifeCycle::OnLoadPlatform() {
  if (!CheckEdit(EditCommand::LoadPlatform)) return;
  SavePrompt();
  std::string name;
  if (!m_host.AskPlatformToLoad(name)) return;
  // Loaded aside first: a failed load leaves the current platform in place.
  std::unique_ptr<CPlatformSetting> loaded =
      m_context.m_pPlatformStore ? m_context.m_pPlatformStore->LoadPlatform(name) : nullptr;
  if (!loaded) {
    Prompt().MessageBox("加载平台" + name + "失败", "加载平台", MB_OK | MB_ICONWARNING);
    return;
  }
  m_strPlatformName = name;
  ClosePlatform();
  m_context.m_pPlatformSetting = std::move(loaded);
  if (m_context.m_pTrackManager)
    m_context.m_pTrackManager->SetPlatform(m_context.m_pPlatformSetting.get());
  m_host.SetViewLocked(false);
  NewDetector();
  // Needs both the new platform in the context and the link made by NewDetector.
  CDetectorSettings::PushAll(*m_context.m_pPlatformSetting, *m_pDetector);
  m_host.BuildSettingsTree();
  NotifyZonesChanged(m_context);
  m_context.m_nModifiedFlags |= kModifiedPlatform;
  // The platform in memory has just been read from the store, so no update is pending.
  m_context.m_dwPlatformDirty = 0;
  // OnNewPlatform has no such step, since its platform is not stored yet.
  StorePlatformNameInExperiment(m_strPlatformName);
}

// A stored platform is updated by its dirty bits, and with none set nothing is asked; one that is
// not stored is saved whole, whatever the bits say.
void CPlatformLifeCycle::OnSavePlatform() {
  if (!m_context.m_pPlatformSetting || !m_context.m_pPlatformStore) return;
  m_strPlatformName = m_context.m_pPlatformSetting->GetName();
  const std::string& name = m_strPlatformName;
  if (m_context.m_pPlatformStore->PlatformExists(name)) {
    if (m_context.m_dwPlatformDirty == 0) return;
    if (Prompt().MessageBox("是否保存对平台:" + name + "的修改?", "保存平台", kQuestion) != IDYES)
      return;
    // The bits are cleared only after a successful update, so a failed one can be repeated with
    // the same bits.
    if (m_context.m_pPlatformStore->UpdatePlatform(*m_context.m_pPlatformSetting,
                                                   m_context.m_dwPlatformDirty)) {
      Prompt().MessageBox("平台更新成功", "保存平台", kInformation);
      m_context.m_dwPlatformDirty = 0;
    }
    StorePlatformNameInExperiment(name);
    return;
  }
  if (Prompt().MessageBox("是否保存平台:" + name + "?", "保存平台", kQuestion) != IDYES) return;
  // An experiment naming a platform that is not stored could not be opened again.
  if (!m_context.m_pPlatformStore->SaveNewPlatform(*m_context.m_pPlatformSetting)) return;
  Prompt().MessageBox("平台保存成功", "保存平台", kInformation);
  m_context.m_dwPlatformDirty = 0;
  StorePlatformNameInExperiment(name);
}

void CPlatformLifeCycle::OnSavePlatformAs() {
  if (!m_context.m_pPlatformSetting || !m_context.m_pPlatformStore) return;
  // The new name is written into the stored tracks' rows.
  if (CAcquisitionGuard::Refuses(m_context.m_bAcquisitionBusy, &Prompt(), "另存平台", "保存平台"))
    return;
  std::string name;
  if (!m_host.AskPlatformName(true, name)) return;
  const std::string oldName = m_context.m_pPlatformSetting->GetName();
  // SaveNewPlatform is handed only the platform, so the new name must be in it before the call; a
  // failed save puts the old name back.
  m_context.m_pPlatformSetting->SetName(name);
  if (!m_context.m_pPlatformStore->SaveNewPlatform(*m_context.m_pPlatformSetting)) {
    m_context.m_pPlatformSetting->SetName(oldName);  // still the stored platform it was
    return;
  }
  // The platform is stored under the new name from here on, so the experiment, the tracks and the
  // tree root may take that name.
  StorePlatformNameInExperiment(name);
  if (m_context.m_pTrackManager) m_context.m_pTrackManager->RenamePlatform(name);
  m_strPlatformName = name;
  m_host.SetRootName(name);
  Prompt().MessageBox("平台保存成功", "保存平台", kInformation);
  m_context.m_dwPlatformDirty = 0;
  m_host.SetViewLocked(false);
}

// The questions and checks all come before DeletePlatform, so an early return leaves the platform
// stored and open.
void CPlatformLifeCycle::OnDeletePlatform() {
  if (!m_context.m_pPlatformSetting || !m_context.m_pPlatformStore) return;
  if (!CheckEdit(EditCommand::DeletePlatform)) return;
  m_strPlatformName = m_context.m_pPlatformSetting->GetName();
  const std::string name = m_strPlatformName;
  if (Prompt().MessageBox("是否从数据库中删除平台:" + name + "?", "删除平台", kQuestion) != IDYES)
    return;
  // The last platform is not deleted: the open experiment needs another stored name to refer to.
  const std::vector<std::string> names = m_context.m_pPlatformStore->GetPlatformNames();
  if (names.size() == 1) {
    Prompt().MessageBox("当前用户只创建了一个平台,删除该平台之前请继续创建一个新的平台", "删除平台",
                        kInformation);
    return;
  }
  if (!m_context.m_pPlatformStore->PlatformExists(name)) return;
  if (m_context.m_pTrackManager && m_context.m_pTrackManager->IsPlatformUsed(name)) {
    const char* question =
        "该平台下已经保存了实验记录,删除平台, 其对应的实验记录也将删除,是否继续删除"
        "(删除前请备份数据库.mdb文件, 删除后请重启软件使其生效)? ";
    if (Prompt().MessageBox(question, "删除平台", kQuestion) != IDYES) return;
  }
  // Picks the first other name in the list: with A, B and C stored, deleting A gives B and
  // deleting B gives A.
  std::string other = names.back();
  for (const std::string& n : names) {
    if (n != name) {
      other = n;
      break;
    }
  }
  // The experiment is renamed only once the platform is really gone.
  if (!m_context.m_pPlatformStore->DeletePlatform(name)) return;
  StorePlatformNameInExperiment(other);
  // The tree is cleared while the platform it was built for still exists; ClosePlatform then frees
  // the platform.
  m_host.ClearSettingsTree();
  ClosePlatform();
  NotifyZonesChanged(m_context);
  Prompt().MessageBox("删除平台成功", "删除平台", kInformation);
}

// The platform is expected in the context already; only the detector, its link and the tree are
// made for it here.
void CPlatformLifeCycle::OnExperimentOpened() {
  if (!m_context.m_pPlatformSetting) return;
  m_strPlatformName = m_context.m_pPlatformSetting->GetName();
  NewDetector();
  CDetectorSettings::PushAll(*m_context.m_pPlatformSetting, *m_pDetector);
  m_host.BuildSettingsTree();
  SendToPage(m_context.m_pDataManagementTab, WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
}

// The view lock set here is lifted again by New, Load and Save as.
void CPlatformLifeCycle::OnExperimentLocked() {
  m_host.SetViewLocked(true);
  m_host.EnableSubdivisionButtons(false);
  m_host.EnableEventKeyPage(false);
}

}  // namespace kestrova
