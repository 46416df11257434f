/*
 * Decides whether the current platform differs from its stored form and, if the user agrees, saves
 * it before a command that depends on it runs. SaveBefore asks HasUnsavedChanges first, so the
 * prompt appears only when there is something to save.
 */
#include "core/storage/unsaved_platform.h"

#include "core/model/platform_setting.h"
#include "core/platform/prompt.h"
#include "core/storage/experiment.h"
#include "core/storage/platform_dirty.h"
#include "core/storage/platform_store.h"

namespace kestrova {

bool CUnsavedPlatform::HasUnsavedChanges(const CPlatformSetting& platform,
                                         const CPlatformStore& store, std::uint32_t dirty) {
  if (!store.PlatformExists(platform.GetName())) return true;
  // Masks out the time segment bits: if only they are set the result is 0 and nothing counts as
  // unsaved.
  return (dirty & ~PLATFORM_DIRTY_TIME_SEGMENTS) != 0;
}

bool CUnsavedPlatform::SaveBefore(const std::string& command, const CPlatformSetting& platform,
                                  CPlatformStore& store, std::uint32_t& dirty, IPrompt& prompt,
                                  CExperiment* experiment) {
  if (!HasUnsavedChanges(platform, store, dirty)) return true;
  const std::string& name = platform.GetName();
  const std::string text = "平台:" + name +
                           "的修改(如标尺长度、识别参数)尚未保存,而保存的指标须按保存的平台计算。"
                           "\n是否保存平台并" +
                           command + "?";
  if (prompt.MessageBox(text, command, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  // The workbench's save: a new name is inserted, a stored one updated by its bits.
  const bool stored = store.PlatformExists(name) ? store.UpdatePlatform(platform, dirty)
                                                 : store.SaveNewPlatform(platform);
  if (!stored) return false;  // the store has said why
  // Cleared only after the store succeeded, so a failed save keeps its bits for the next attempt.
  dirty = 0;
  // Covers an experiment that still refers to another platform name.
  if (experiment != nullptr && experiment->GetPlatformName() != name) {
    experiment->SetPlatformName(name);
    experiment->SavePlatformName();
  }
  return true;
}

}  // namespace kestrova
