#include "pages/design/design_context.h"

#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/storage/experiment.h"
#include "core/tracks/track_manager.h"
#include "pages/shared/globals.h"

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
