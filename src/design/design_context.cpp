/*
 * Gathers program-wide globals into one DesignContext. The pointers are borrowed with get(), so
 * the global owners keep the objects and a context must not outlive them; the flags are values as
 * they stood at the call.
 */
#include "design/design_context.h"

#include "app/shared/globals.h"
#include "model/experiment_design.h"
#include "model/platform_setting.h"
#include "storage/experiment.h"
#include "tracks/track_manager.h"

namespace kestrova {

DesignContext DesignContextFromGlobals() {
  DesignContext context;
  context.design = g_pExperimentDesign.get();
  context.experiment = g_pExperiment.get();
  context.tracks = g_pTrackManager.get();
  context.platform = g_pPlatformSetting.get();
  context.prompt = g_pPrompt;
  context.acquisitionTab = g_pTrackAnalyzeFormTab;
  context.experimentStarted = g_bExperimentStarted;
  context.openedAsNew = g_nExperimentMode == kExperimentNew;
  context.acquisitionBusy = g_bAcquisitionBusy;
  return context;
}

}  // namespace kestrova
