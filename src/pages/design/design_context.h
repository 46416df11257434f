// What the design page's rules work on: the open experiment's objects, the
// prompt and the acquisition page's item. The page takes them from its
// context at every call (Open replaces the design and the experiment); tests
// fill them with objects of their own.
#pragma once

namespace kestrova {

class CAppContext;
class CExperiment;
class CExperimentDesign;
class CPlatformSetting;
class CTrackManager;
class IPrompt;
class TVisualItem;

struct DesignContext {
  CExperimentDesign* design = nullptr;
  CExperiment* experiment = nullptr;
  const CTrackManager* tracks = nullptr;
  const CPlatformSetting* platform = nullptr;
  IPrompt* prompt = nullptr;
  TVisualItem* acquisitionTab = nullptr;
  bool experimentStarted = false;
  // The experiment came back from temp.kestrova and goes on as a new one: its
  // group names stay open when it is shown.
  bool openedAsNew = false;
  bool acquisitionBusy = false;  // a test, a replay or a batch runs
};

// The rules' view of the program's context at the moment of the call.
DesignContext DesignContextOf(CAppContext& app);

}  // namespace kestrova
