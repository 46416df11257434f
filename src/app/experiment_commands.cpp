/*
 * Carries out the new, open, save and close commands of an experiment on the shared application
 * context. New and open replace the experiment, its design and its file together and then enable
 * the four pages. Save stores the platform, then the tracks, then the experiment file, and clears
 * the modified flags only when all of that has worked. Close asks the user, ends a running test,
 * calls save and goes on only if m_bSaveCompleted is still true.
 */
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
#include "pages/shared/app_context.h"
#include "widgets/tabs/visual_item.h"

namespace kestrova {

void CExperimentCommands::EnableFourPages() {
  // A page that has not been created is null here and is skipped.
  for (TVisualItem* item : {m_context.m_pNewExprFormTab, m_context.m_pExprPlatformTab,
                            m_context.m_pTrackAnalyzeFormTab, m_context.m_pDataManagementTab})
    if (item != nullptr) item->Enable(true);
}

// IsEnabled reports through its argument. A missing page leaves the initial false, so the answer
// is then true; once EnableFourPages has run on an existing page it is false.
bool CExperimentCommands::CanCreateOrOpen() const {
  bool enabled = false;
  if (m_context.m_pNewExprFormTab != nullptr) m_context.m_pNewExprFormTab->IsEnabled(enabled);
  return !enabled;
}

bool CExperimentCommands::OnNewExperiment() {
  // The row first: without it there is nothing to write the temp file for,
  // and the pages stay disabled. The table has said why.
  std::unique_ptr<CExperiment> experiment;
  if (m_context.m_pExperimentTable) experiment = m_context.m_pExperimentTable->CreateExperiment();
  if (!experiment) {
    if (!m_context.m_pExperimentTable) m_prompt.MessageBox("创建实验异常", kAppCaption, MB_OK);
    return false;
  }

  // The old objects are replaced only after the new row exists, so a failed creation leaves the
  // current experiment in place.
  m_context.ReplaceExperiment(
      std::move(experiment), std::make_unique<CExperimentDesign>(),
      std::make_unique<CExperimentFile>(std::filesystem::path(m_context.m_strUserFolder)),
      kExperimentNew);
  EnableFourPages();
  if (!m_context.m_pExperimentFile->WriteTemp(m_context.m_pExperiment->GetId())) {
    // Only the recovery notice of the next start is lost; the experiment goes on.
    m_prompt.MessageBox(
        "临时文件temp.kestrova写入失败: " + m_context.m_pExperimentFile->GetLastError(),
        kAppCaption, MB_OK | MB_ICONWARNING);
  }
  return true;
}

bool CExperimentCommands::OnOpenExperiment() {
  const std::string path =
      m_prompt.GetOpenFileNameEx("打开实验", m_context.m_strUserFolder, kFileFilter);
  if (path.empty()) return false;

  auto file =
      std::make_unique<CExperimentFile>(std::filesystem::path(m_context.m_strUserFolder), path);
  file->Read();
  // temp.kestrova holds an experiment a crash kept from its first save: it
  // goes on as a new one, so a platform can still be made or loaded for it.
  const bool recovered = !file->IsSaved();

  CExperimentResultTable::OpenedExperiment opened;
  // The null tests come first because the stores are dereferenced in the call.
  const bool ok =
      m_context.m_pExperimentTable && m_context.m_pPlatformStore && m_context.m_pTrackManager &&
      m_context.m_pExperimentTable->OpenExperiment(file->GetKey(), *m_context.m_pPlatformStore,
                                                   *m_context.m_pTrackManager,
                                                   m_context.m_pPlatformSetting.get(), opened);
  if (!ok) {
    m_context.m_pExperiment.reset();
    m_prompt.MessageBox("打开实验失败,实验数据可能已经丢失", "打开实验", MB_OK | MB_ICONWARNING);
    return false;
  }

  m_context.ReplaceExperiment(std::move(opened.experiment), std::move(opened.design),
                              std::move(file), recovered ? kExperimentNew : kExperimentOpened);
  if (opened.platform) {
    m_context.m_pPlatformSetting = std::move(opened.platform);
    // The platform has just come from the store, so no part of it waits to be written.
    m_context.m_dwPlatformDirty = 0;
  } else if (opened.platformMissing) {
    // Its tracks and results stay reachable; the pages treat the missing
    // platform as none.
    if (m_context.m_pTrackManager) m_context.m_pTrackManager->SetPlatform(nullptr);
    // The track manager is given null first, so it is not left pointing to the platform that is
    // destroyed here.
    m_context.m_pPlatformSetting.reset();
    m_context.m_dwPlatformDirty = 0;
    m_prompt.MessageBox("实验平台\"" + m_context.m_pExperiment->GetPlatformName() +
                            (opened.platformUnreadable ? "\"的数据无法读取" : "\"已不存在") +
                            ",实验将在没有实验平台的情况下打开",
                        "打开实验", MB_OK | MB_ICONWARNING);
  }

  Animate();
  // OnClose reads this to decide whether the temp file should be marked as reported.
  m_bRecovered = recovered;
  EnableFourPages();
  // The pages are told last, when the context already holds the new experiment, file and platform,
  // so their handlers see the new state.
  for (TVisualItem* item : {m_context.m_pNewExprFormTab, m_context.m_pExprPlatformTab,
                            m_context.m_pTrackAnalyzeFormTab, m_context.m_pDataManagementTab})
    SendToPage(item, WM_EXPERIMENT_OPENED, 0, 0);
  return true;
}

// Inserts the platform when the store has none of that name, otherwise updates the parts named by
// the dirty flags. Nothing to store counts as success. The flags are cleared only after a
// successful write, so a failed save can be repeated.
bool CExperimentCommands::StorePlatform() {
  if (!m_context.m_pPlatformSetting || !m_context.m_pPlatformStore) return true;
  const CPlatformSetting& platform = *m_context.m_pPlatformSetting;
  if (!m_context.m_pPlatformStore->PlatformExists(platform.GetName())) {
    if (!m_context.m_pPlatformStore->SaveNewPlatform(platform)) return false;
    m_context.m_dwPlatformDirty = 0;
  } else if (m_context.m_dwPlatformDirty != 0) {
    if (!m_context.m_pPlatformStore->UpdatePlatform(platform, m_context.m_dwPlatformDirty))
      return false;
    m_context.m_dwPlatformDirty = 0;
  }
  return true;
}

// Saves the new tracks before the experiment's result record, because that record is given the ids
// of the saved tracks. Returns true without writing when no track was modified.
bool CExperimentCommands::StoreTracks() {
  if (!m_context.m_pTrackManager || (m_context.m_nModifiedFlags & kModifiedTracks) == 0)
    return true;
  if (!m_context.m_pTrackManager->SaveNewTracks(m_context.m_pExperiment.get())) return false;
  return m_context.m_pExperiment->SaveTrackRecordResult(m_context.m_pTrackManager->GetSavedIds());
}

// Reports the exact file error itself; the callers then add the general message of SaveFailed.
bool CExperimentCommands::WriteSavedFile(const std::string& path) {
  m_context.m_pExperimentFile->SetPath(path);
  if (m_context.m_pExperimentFile->WriteSaved(m_context.m_pExperiment->GetId())) return true;
  m_prompt.MessageBox("实验文件保存失败: " + m_context.m_pExperimentFile->GetLastError(),
                      "保存实验", MB_OK | MB_ICONERROR);
  return false;
}

// The result is false in every case, so that a caller can report and leave in one statement.
bool CExperimentCommands::SaveFailed() {
  // The flags and temp.kestrova stay, so nothing is lost and Close stays open.
  m_prompt.MessageBox("实验未能保存,修改仍然保留,请排除问题后再次保存", "保存实验",
                      MB_OK | MB_ICONWARNING);
  m_bSaveCompleted = false;
  return false;
}

// Apart from its return value it sets m_bSaveCompleted, which OnClose relies on. Answering No
// counts as completed, so the window may close; a missing name, a missing platform or a failed
// write does not.
bool CExperimentCommands::OnSaveExperiment() {
  m_bSaveCompleted = true;
  if (m_context.m_nModifiedFlags == 0) return true;

  const std::string name =
      m_context.m_pExperiment ? m_context.m_pExperiment->GetName() : std::string();
  if (name.empty() || !m_context.m_pExperimentFile) {
    m_prompt.MessageBox("请填写实验名称!", kAppCaption, MB_OK);
    m_bSaveCompleted = false;
    return false;
  }

  // An experiment that already has a saved file is written again without a file dialog.
  if (m_context.m_pExperimentFile->IsSaved()) {
    if (m_prompt.MessageBox("是否保存对当前实验的修改?", "保存实验", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return true;
    // The file comes after the stores, so it is not written when the platform or the tracks could
    // not be saved.
    if (!StorePlatform() || !StoreTracks()) return SaveFailed();
    const std::filesystem::path path =
        std::filesystem::path(m_context.m_strUserFolder) /
        CExperimentFile::SavedFileName(name, m_context.m_pExperiment->GetTime());
    if (!WriteSavedFile(path.string())) return SaveFailed();
    Animate();
    m_context.m_nModifiedFlags = 0;
    return true;
  }

  // Only a first save insists on a platform; an opened experiment whose platform is missing can
  // still be saved above.
  if (!m_context.m_pPlatformSetting) {
    m_prompt.MessageBox("请继续完成实验平台设置,再保存实验!", kAppCaption, MB_OK);
    m_bSaveCompleted = false;
    return false;
  }
  if (m_prompt.MessageBox("是否保存当前实验?", "保存实验", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    // No deletes the temp file but leaves the modified flags set.
    m_context.m_pExperimentFile->DeleteTempFile();
    return true;
  }
  // The dialog adds the extension before it asks about overwriting, so an
  // existing file is never replaced without the question.
  std::string path = m_prompt.GetSaveFileNameEx(
      kSaveDialogTitle, m_context.m_strUserFolder,
      CExperimentFile::SavedFileName(name, m_context.m_pExperiment->GetTime()), kFileFilter,
      "kestrova");
  if (path.empty()) return true;
  // The extension is appended, not exchanged: a name ending in .dat keeps that part and gains the
  // right ending.
  if (std::filesystem::path(path).extension() != CExperimentFile::kExtension)
    path += CExperimentFile::kExtension;

  // The experiment refers to its platform by name, so the platform must be in the store before
  // that name is saved.
  if (!StorePlatform()) return SaveFailed();
  m_context.m_pExperiment->SetPlatformName(m_context.m_pPlatformSetting->GetName());
  if (!m_context.m_pExperiment->SavePlatformName() || !StoreTracks()) return SaveFailed();
  if (!WriteSavedFile(path)) return SaveFailed();
  Animate();
  // Cleared last: after a failure in any step above the flags still stand and the next save tries
  // everything again.
  m_context.m_nModifiedFlags = 0;
  return true;
}

// Returns true when the window may close. The analysis page answers 1 to kExitQuery while a test
// runs, and then gets either kExitResume, if the user stays, or kExitEndTest. Without a running
// test the plain closing question is asked instead.
bool CExperimentCommands::OnClose() {
  // A running test is never thrown away with the window: it ends and is stored first.
  if (SendToPage(m_context.m_pTrackAnalyzeFormTab, WM_EXIT_DURING_TEST, kExitQuery) == 1) {
    if (m_prompt.MessageBox(kCloseDuringTestQuestion, "关闭", MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
      SendToPage(m_context.m_pTrackAnalyzeFormTab, WM_EXIT_DURING_TEST, kExitResume);
      return false;
    }
    // The test must end before the save below, so that its results are part of what is stored.
    SendToPage(m_context.m_pTrackAnalyzeFormTab, WM_EXIT_DURING_TEST, kExitEndTest);
  } else if (m_prompt.MessageBox(kCloseQuestion, "关闭", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return false;
  }
  OnSaveExperiment();
  // A save that failed or lacked data keeps the window open.
  if (!m_bSaveCompleted) return false;
  // The user has seen the recovered experiment; a later start need not say
  // again that a crash left it. The file itself stays for Open.
  if (m_bRecovered && m_context.m_pExperiment && m_context.m_pExperimentFile &&
      !m_context.m_pExperimentFile->IsSaved()) {
    // The error_code form does not throw; if the check itself fails, the file counts as absent and
    // closing continues.
    std::error_code ec;
    if (std::filesystem::exists(m_context.m_pExperimentFile->GetTempPath(), ec))
      m_context.m_pExperimentFile->MarkTempReported(m_context.m_pExperiment->GetId());
  }
  return true;
}

void CExperimentCommands::Animate() {
  // The callback is optional; without one the commands run with no animation.
  if (m_progressAnimation) m_progressAnimation();
}

}  // namespace kestrova
