/*
 * Gathers the open experiment's objects and state flags into one struct of borrowed pointers and
 * copied values.
 */
#include "pages/design/design_context.h"

#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/storage/experiment.h"
#include "core/tracks/track_manager.h"
#include "pages/shared/app_context.h"

namespace kestrova {

DesignContext DesignContextOf(CAppContext& app) {
  DesignContext context;
  context.design = app.m_pExperimentDesign.get();
  context.experiment = app.m_pExperiment.get();
  context.tracks = app.m_pTrackManager.get();
  context.platform = app.m_pPlatformSetting.get();
  context.prompt = app.m_pPrompt;
  context.acquisitionTab = app.m_pTrackAnalyzeFormTab;
  context.experimentStarted = app.m_bExperimentStarted;
  // The mode is compared here, so the rules see a plain yes or no; like the other flags it does
  // not follow later changes of the program's context.
  context.openedAsNew = app.m_nExperimentMode == kExperimentNew;
  context.acquisitionBusy = app.m_bAcquisitionBusy;
  return context;
}

}  // namespace kestrova
