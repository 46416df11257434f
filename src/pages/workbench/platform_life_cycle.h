// The life cycle of the current platform on the workbench: New, Load, the save
// prompt, Save, Save as, Delete and Close, and what an opened or locked
// experiment does to the page. Works on the shared objects of the context (the
// platform, the detector, the store, the track manager, the experiment and the
// dirty bits) and reaches the widget through IWorkbenchHost.
//
// Invariants:
// - a command that fails or is refused leaves the platform, the detector, the
//   store, the experiment row and the dirty bits as they were;
// - the track manager never holds a platform that is about to be deleted: it is
//   handed none before the old platform goes and the new one once it exists;
// - the detector link is dropped before the detector it points at.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pages/workbench/edit_rule_checker.h"

namespace kestrova {

class CQuorvex;

class CAppContext;
class CPlatformPreview;
class IDetector;
class IPrompt;
class IWorkbenchHost;

class CPlatformLifeCycle {
 public:
  // Makes the link to a new detector; the program's is a CQuorvexDetector.
  using DetectorFactory = std::function<std::unique_ptr<IDetector>(CQuorvex&)>;

  CPlatformLifeCycle(CAppContext& context, IWorkbenchHost& host, CPlatformPreview& preview,
                     DetectorFactory factory = {});
  ~CPlatformLifeCycle();
  CPlatformLifeCycle(const CPlatformLifeCycle&) = delete;
  CPlatformLifeCycle& operator=(const CPlatformLifeCycle&) = delete;

  void OnNewPlatform();
  void OnLoadPlatform();
  void OnSavePlatform();
  void OnSavePlatformAs();
  void OnDeletePlatform();
  void ClosePlatform();
  void OnExperimentOpened();
  void OnExperimentLocked();

  // The rules' view of the context and the preview.
  EditState State() const;
  // Runs the edit rules of a command, showing a refusal.
  bool CheckEdit(EditCommand command) const;

  // The other pages reload their zones and lists.
  static void NotifyZonesChanged(const CAppContext& context);

  // The link to the context's m_pQuorvex, null while there is no detector.
  IDetector* Detector() const { return m_pDetector.get(); }
  const std::string& GetPlatformName() const { return m_strPlatformName; }

 private:
  void SavePrompt();
  void NewDetector();
  void StorePlatformNameInExperiment(const std::string& name);
  IPrompt& Prompt() const;

  CAppContext& m_context;
  IWorkbenchHost& m_host;
  CPlatformPreview& m_preview;
  DetectorFactory m_factory;
  std::unique_ptr<IDetector> m_pDetector;
  std::string m_strPlatformName;
};

}  // namespace kestrova
