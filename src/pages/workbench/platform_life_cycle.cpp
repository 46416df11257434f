#include "pages/workbench/platform_life_cycle.h"

#include <vector>

#include "core/acquisition/quorvex.h"
#include "core/model/platform_setting.h"
#include "core/platform/prompt.h"
#include "core/storage/experiment.h"
#include "core/storage/platform_store.h"
#include "core/tracks/track_manager.h"
#include "pages/shared/acquisition_guard.h"
#include "pages/shared/globals.h"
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

CPlatformLifeCycle::CPlatformLifeCycle(IWorkbenchHost& host, CPlatformPreview& preview,
                                       DetectorFactory factory)
    : m_host(host), m_preview(preview), m_factory(factory ? std::move(factory) : DefaultLink) {}

CPlatformLifeCycle::~CPlatformLifeCycle() = default;

IPrompt& CPlatformLifeCycle::Prompt() const { return *g_pPrompt; }

EditState CPlatformLifeCycle::State() const {
  EditState state;
  state.videoOpen = m_preview.IsVideoOpen();
  state.experimentMode = g_nExperimentMode;
  state.experimentStarted = g_bExperimentStarted;
  state.testRunning = g_bTestRunning;
  state.acquisitionBusy = g_bAcquisitionBusy;
  const std::string name = m_strPlatformName;
  state.platformUsed = [name] { return g_pTrackManager && g_pTrackManager->IsPlatformUsed(name); };
  return state;
}

bool CPlatformLifeCycle::CheckEdit(EditCommand command) const {
  return CEditRuleChecker::Check(command, State(), Prompt());
}

void CPlatformLifeCycle::NotifyZonesChanged() {
  SendToPage(g_pTrackAnalyzeFormTab, WM_SHAPE_EDITED, 0, 0);
  SendToPage(g_pDataManagementTab, WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
}

void CPlatformLifeCycle::NewDetector() {
  m_pDetector.reset();
  g_pQuorvex = std::make_unique<CQuorvex>();
  m_pDetector = m_factory(*g_pQuorvex);
}

void CPlatformLifeCycle::StorePlatformNameInExperiment(const std::string& name) {
  if (!g_pExperiment) return;
  g_pExperiment->SetPlatformName(name);
  g_pExperiment->SavePlatformName();
}

void CPlatformLifeCycle::SavePrompt() {
  if (!m_host.HasTree() || !g_pPlatformSetting || !g_pPlatformStore) return;
  const std::string& name = m_strPlatformName;
  if (!g_pPlatformStore->PlatformExists(name)) {
    if (Prompt().MessageBox("是否保存平台" + name + "?", "新建平台", kQuestion) == IDYES)
      g_pPlatformStore->SaveNewPlatform(*g_pPlatformSetting);
  } else if (g_dwPlatformDirty != 0) {
    if (Prompt().MessageBox("是否保存对平台" + name + "的修改?", "新建平台", kQuestion) == IDYES)
      g_pPlatformStore->UpdatePlatform(*g_pPlatformSetting, g_dwPlatformDirty);
  }
}

void CPlatformLifeCycle::ClosePlatform() {
  m_preview.Stop();
  // Analyzers of the open experiment must not keep reading the platform below.
  if (g_pTrackManager) g_pTrackManager->SetPlatform(nullptr);
  g_pPlatformSetting.reset();
  m_pDetector.reset();
  g_pQuorvex.reset();
  m_host.ShowEmptyPlatform();
}

void CPlatformLifeCycle::OnNewPlatform() {
  if (!CheckEdit(EditCommand::NewPlatform)) return;
  SavePrompt();
  std::string name;
  if (!m_host.AskPlatformName(false, name)) return;
  m_strPlatformName = name;
  ClosePlatform();
  g_pPlatformSetting = std::make_unique<CPlatformSetting>();
  g_pPlatformSetting->SetName(name);
  if (g_pTrackManager) g_pTrackManager->SetPlatform(g_pPlatformSetting.get());
  NewDetector();
  // The new detector starts from the platform's defaults, as a loaded one does.
  CDetectorSettings::PushAll(*g_pPlatformSetting, *m_pDetector);
  m_host.BuildSettingsTree();
  m_host.SetViewLocked(false);
  g_nModifiedFlags |= kModifiedPlatform;
  NotifyZonesChanged();
}

void CPlatformLifeCycle::OnLoadPlatform() {
  if (!CheckEdit(EditCommand::LoadPlatform)) return;
  SavePrompt();
  std::string name;
  if (!m_host.AskPlatformToLoad(name)) return;
  // Loaded aside first: a failed load leaves the current platform in place.
  std::unique_ptr<CPlatformSetting> loaded =
      g_pPlatformStore ? g_pPlatformStore->LoadPlatform(name) : nullptr;
  if (!loaded) {
    Prompt().MessageBox("加载平台" + name + "失败", "加载平台", MB_OK | MB_ICONWARNING);
    return;
  }
  m_strPlatformName = name;
  ClosePlatform();
  g_pPlatformSetting = std::move(loaded);
  if (g_pTrackManager) g_pTrackManager->SetPlatform(g_pPlatformSetting.get());
  m_host.SetViewLocked(false);
  NewDetector();
  CDetectorSettings::PushAll(*g_pPlatformSetting, *m_pDetector);
  m_host.BuildSettingsTree();
  NotifyZonesChanged();
  g_nModifiedFlags |= kModifiedPlatform;
  g_dwPlatformDirty = 0;
  StorePlatformNameInExperiment(m_strPlatformName);
}

void CPlatformLifeCycle::OnSavePlatform() {
  if (!g_pPlatformSetting || !g_pPlatformStore) return;
  m_strPlatformName = g_pPlatformSetting->GetName();
  const std::string& name = m_strPlatformName;
  if (g_pPlatformStore->PlatformExists(name)) {
    if (g_dwPlatformDirty == 0) return;
    if (Prompt().MessageBox("是否保存对平台:" + name + "的修改?", "保存平台", kQuestion) != IDYES)
      return;
    if (g_pPlatformStore->UpdatePlatform(*g_pPlatformSetting, g_dwPlatformDirty)) {
      Prompt().MessageBox("平台更新成功", "保存平台", kInformation);
      g_dwPlatformDirty = 0;
    }
    StorePlatformNameInExperiment(name);
    return;
  }
  if (Prompt().MessageBox("是否保存平台:" + name + "?", "保存平台", kQuestion) != IDYES) return;
  // An experiment naming a platform that is not stored could not be opened again.
  if (!g_pPlatformStore->SaveNewPlatform(*g_pPlatformSetting)) return;
  Prompt().MessageBox("平台保存成功", "保存平台", kInformation);
  g_dwPlatformDirty = 0;
  StorePlatformNameInExperiment(name);
}

void CPlatformLifeCycle::OnSavePlatformAs() {
  if (!g_pPlatformSetting || !g_pPlatformStore) return;
  // The new name is written into the stored tracks' rows.
  if (CAcquisitionGuard::Refuses(g_bAcquisitionBusy, &Prompt(), "另存平台", "保存平台")) return;
  std::string name;
  if (!m_host.AskPlatformName(true, name)) return;
  const std::string oldName = g_pPlatformSetting->GetName();
  g_pPlatformSetting->SetName(name);
  if (!g_pPlatformStore->SaveNewPlatform(*g_pPlatformSetting)) {
    g_pPlatformSetting->SetName(oldName);  // still the stored platform it was
    return;
  }
  StorePlatformNameInExperiment(name);
  if (g_pTrackManager) g_pTrackManager->RenamePlatform(name);
  m_strPlatformName = name;
  m_host.SetRootName(name);
  Prompt().MessageBox("平台保存成功", "保存平台", kInformation);
  g_dwPlatformDirty = 0;
  m_host.SetViewLocked(false);
}

void CPlatformLifeCycle::OnDeletePlatform() {
  if (!g_pPlatformSetting || !g_pPlatformStore) return;
  if (!CheckEdit(EditCommand::DeletePlatform)) return;
  m_strPlatformName = g_pPlatformSetting->GetName();
  const std::string name = m_strPlatformName;
  if (Prompt().MessageBox("是否从数据库中删除平台:" + name + "?", "删除平台", kQuestion) != IDYES)
    return;
  const std::vector<std::string> names = g_pPlatformStore->GetPlatformNames();
  if (names.size() == 1) {
    Prompt().MessageBox("当前用户只创建了一个平台,删除该平台之前请继续创建一个新的平台", "删除平台",
                        kInformation);
    return;
  }
  if (!g_pPlatformStore->PlatformExists(name)) return;
  if (g_pTrackManager && g_pTrackManager->IsPlatformUsed(name)) {
    const char* question =
        "该平台下已经保存了实验记录,删除平台, 其对应的实验记录也将删除,是否继续删除"
        "(删除前请备份数据库.mdb文件, 删除后请重启软件使其生效)? ";
    if (Prompt().MessageBox(question, "删除平台", kQuestion) != IDYES) return;
  }
  std::string other = names.back();
  for (const std::string& n : names) {
    if (n != name) {
      other = n;
      break;
    }
  }
  // The experiment is renamed only once the platform is really gone.
  if (!g_pPlatformStore->DeletePlatform(name)) return;
  StorePlatformNameInExperiment(other);
  m_host.ClearSettingsTree();
  ClosePlatform();
  NotifyZonesChanged();
  Prompt().MessageBox("删除平台成功", "删除平台", kInformation);
}

void CPlatformLifeCycle::OnExperimentOpened() {
  if (!g_pPlatformSetting) return;
  m_strPlatformName = g_pPlatformSetting->GetName();
  NewDetector();
  CDetectorSettings::PushAll(*g_pPlatformSetting, *m_pDetector);
  m_host.BuildSettingsTree();
  SendToPage(g_pDataManagementTab, WM_DESIGN_LISTS_CHANGED, static_cast<WPARAM>(-1), 0);
}

void CPlatformLifeCycle::OnExperimentLocked() {
  m_host.SetViewLocked(true);
  m_host.EnableSubdivisionButtons(false);
  m_host.EnableEventKeyPage(false);
}

}  // namespace kestrova
