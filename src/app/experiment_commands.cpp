#include "app/experiment_commands.h"

#include <filesystem>

#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/platform/prompt.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_file.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/tracks/track_manager.h"
#include "pages/shared/globals.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {
namespace {

void EnableFourPages() {
  for (TVisualItem* item :
       {g_pNewExprFormTab, g_pExprPlatformTab, g_pTrackAnalyzeFormTab, g_pDataManagementTab})
    if (item != nullptr) item->Enable(true);
}

void ReplaceDesign(std::unique_ptr<CExperimentDesign> design) {
  if (g_pExperimentDesign) g_pExperimentDesign->Clear();
  g_pExperimentDesign = std::move(design);
  if (g_pTrackManager) g_pTrackManager->SetExperimentDesign(g_pExperimentDesign.get());
}

}  // namespace

bool CExperimentCommands::CanCreateOrOpen() const {
  bool enabled = false;
  if (g_pNewExprFormTab != nullptr) g_pNewExprFormTab->IsEnabled(enabled);
  return !enabled;
}

bool CExperimentCommands::OnNewExperiment() {
  // The row first: without it there is nothing to write the temp file for,
  // and the pages stay disabled. The table has said why.
  std::unique_ptr<CExperiment> experiment;
  if (g_pExperimentTable) experiment = g_pExperimentTable->CreateExperiment();
  if (!experiment) {
    if (!g_pExperimentTable) m_prompt.MessageBox("创建实验异常", kAppCaption, MB_OK);
    return false;
  }

  g_nExperimentMode = kExperimentNew;
  EnableFourPages();
  ReplaceDesign(std::make_unique<CExperimentDesign>());
  g_pExperiment = std::move(experiment);
  g_pExperimentFile = std::make_unique<CExperimentFile>(std::filesystem::path(g_strUserFolder));
  if (!g_pExperimentFile->WriteTemp(g_pExperiment->GetId())) {
    // Only the recovery notice of the next start is lost; the experiment goes on.
    m_prompt.MessageBox("临时文件temp.kestrova写入失败: " + g_pExperimentFile->GetLastError(),
                        kAppCaption, MB_OK | MB_ICONWARNING);
  }
  return true;
}

bool CExperimentCommands::OnOpenExperiment() {
  const std::string path = m_prompt.GetOpenFileNameEx("打开实验", g_strUserFolder, kFileFilter);
  if (path.empty()) return false;

  g_pExperimentFile =
      std::make_unique<CExperimentFile>(std::filesystem::path(g_strUserFolder), path);
  g_pExperimentFile->Read();
  // temp.kestrova holds an experiment a crash kept from its first save: it
  // goes on as a new one, so a platform can still be made or loaded for it.
  const bool recovered = !g_pExperimentFile->IsSaved();

  CExperimentResultTable::OpenedExperiment opened;
  const bool ok =
      g_pExperimentTable && g_pPlatformStore && g_pTrackManager &&
      g_pExperimentTable->OpenExperiment(g_pExperimentFile->GetKey(), *g_pPlatformStore,
                                         *g_pTrackManager, g_pPlatformSetting.get(), opened);
  if (!ok) {
    g_pExperiment.reset();
    m_prompt.MessageBox("打开实验失败,实验数据可能已经丢失", "打开实验", MB_OK | MB_ICONWARNING);
    return false;
  }

  g_pExperiment = std::move(opened.experiment);
  if (opened.platform) {
    g_pPlatformSetting = std::move(opened.platform);
    g_dwPlatformDirty = 0;
  } else if (opened.platformMissing) {
    // Its tracks and results stay reachable; the pages treat the missing
    // platform as none.
    if (g_pTrackManager) g_pTrackManager->SetPlatform(nullptr);
    g_pPlatformSetting.reset();
    g_dwPlatformDirty = 0;
    m_prompt.MessageBox("实验平台\"" + g_pExperiment->GetPlatformName() +
                            (opened.platformUnreadable ? "\"的数据无法读取" : "\"已不存在") +
                            ",实验将在没有实验平台的情况下打开",
                        "打开实验", MB_OK | MB_ICONWARNING);
  }
  ReplaceDesign(std::move(opened.design));

  Animate();
  g_nExperimentMode = recovered ? kExperimentNew : kExperimentOpened;
  m_bRecovered = recovered;
  EnableFourPages();
  for (TVisualItem* item :
       {g_pNewExprFormTab, g_pExprPlatformTab, g_pTrackAnalyzeFormTab, g_pDataManagementTab})
    SendToPage(item, WM_EXPERIMENT_OPENED, 0, 0);
  return true;
}

bool CExperimentCommands::StorePlatform() {
  if (!g_pPlatformSetting || !g_pPlatformStore) return true;
  const CPlatformSetting& platform = *g_pPlatformSetting;
  if (!g_pPlatformStore->PlatformExists(platform.GetName())) {
    if (!g_pPlatformStore->SaveNewPlatform(platform)) return false;
    g_dwPlatformDirty = 0;
  } else if (g_dwPlatformDirty != 0) {
    if (!g_pPlatformStore->UpdatePlatform(platform, g_dwPlatformDirty)) return false;
    g_dwPlatformDirty = 0;
  }
  return true;
}

bool CExperimentCommands::StoreTracks() {
  if (!g_pTrackManager || (g_nModifiedFlags & kModifiedTracks) == 0) return true;
  if (!g_pTrackManager->SaveNewTracks(g_pExperiment.get())) return false;
  return g_pExperiment->SaveTrackRecordResult(g_pTrackManager->GetSavedIds());
}

bool CExperimentCommands::WriteSavedFile(const std::string& path) {
  g_pExperimentFile->SetPath(path);
  if (g_pExperimentFile->WriteSaved(g_pExperiment->GetId())) return true;
  m_prompt.MessageBox("实验文件保存失败: " + g_pExperimentFile->GetLastError(), "保存实验",
                      MB_OK | MB_ICONERROR);
  return false;
}

bool CExperimentCommands::SaveFailed() {
  // The flags and temp.kestrova stay, so nothing is lost and Close stays open.
  m_prompt.MessageBox("实验未能保存,修改仍然保留,请排除问题后再次保存", "保存实验",
                      MB_OK | MB_ICONWARNING);
  m_bSaveCompleted = false;
  return false;
}

bool CExperimentCommands::OnSaveExperiment() {
  m_bSaveCompleted = true;
  if (g_nModifiedFlags == 0) return true;

  const std::string name = g_pExperiment ? g_pExperiment->GetName() : std::string();
  if (name.empty() || !g_pExperimentFile) {
    m_prompt.MessageBox("请填写实验名称!", kAppCaption, MB_OK);
    m_bSaveCompleted = false;
    return false;
  }

  if (g_pExperimentFile->IsSaved()) {
    if (m_prompt.MessageBox("是否保存对当前实验的修改?", "保存实验", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return true;
    if (!StorePlatform() || !StoreTracks()) return SaveFailed();
    const std::filesystem::path path =
        std::filesystem::path(g_strUserFolder) /
        CExperimentFile::SavedFileName(name, g_pExperiment->GetTime());
    if (!WriteSavedFile(path.string())) return SaveFailed();
    Animate();
    g_nModifiedFlags = 0;
    return true;
  }

  if (!g_pPlatformSetting) {
    m_prompt.MessageBox("请继续完成实验平台设置,再保存实验!", kAppCaption, MB_OK);
    m_bSaveCompleted = false;
    return false;
  }
  if (m_prompt.MessageBox("是否保存当前实验?", "保存实验", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    g_pExperimentFile->DeleteTempFile();
    return true;
  }
  // The dialog adds the extension before it asks about overwriting, so an
  // existing file is never replaced without the question.
  std::string path = m_prompt.GetSaveFileNameEx(
      kSaveDialogTitle, g_strUserFolder,
      CExperimentFile::SavedFileName(name, g_pExperiment->GetTime()), kFileFilter, "kestrova");
  if (path.empty()) return true;
  if (std::filesystem::path(path).extension() != CExperimentFile::kExtension)
    path += CExperimentFile::kExtension;

  if (!StorePlatform()) return SaveFailed();
  g_pExperiment->SetPlatformName(g_pPlatformSetting->GetName());
  if (!g_pExperiment->SavePlatformName() || !StoreTracks()) return SaveFailed();
  if (!WriteSavedFile(path)) return SaveFailed();
  Animate();
  g_nModifiedFlags = 0;
  return true;
}

bool CExperimentCommands::OnClose() {
  // A running test is never thrown away with the window: it ends and is stored first.
  if (SendToPage(g_pTrackAnalyzeFormTab, WM_EXIT_DURING_TEST, kExitQuery) == 1) {
    if (m_prompt.MessageBox(kCloseDuringTestQuestion, "关闭", MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
      SendToPage(g_pTrackAnalyzeFormTab, WM_EXIT_DURING_TEST, kExitResume);
      return false;
    }
    SendToPage(g_pTrackAnalyzeFormTab, WM_EXIT_DURING_TEST, kExitEndTest);
  } else if (m_prompt.MessageBox(kCloseQuestion, "关闭", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return false;
  }
  OnSaveExperiment();
  if (!m_bSaveCompleted) return false;
  // The user has seen the recovered experiment; a later start need not say
  // again that a crash left it. The file itself stays for Open.
  if (m_bRecovered && g_pExperiment && g_pExperimentFile && !g_pExperimentFile->IsSaved()) {
    std::error_code ec;
    if (std::filesystem::exists(g_pExperimentFile->GetTempPath(), ec))
      g_pExperimentFile->MarkTempReported(g_pExperiment->GetId());
  }
  return true;
}

void CExperimentCommands::Animate() {
  if (m_progressAnimation) m_progressAnimation();
}

}  // namespace kestrova
