// Stored results belong to the stored platform. A command that stores metrics
// computed with the current platform (a refresh, a test) first stores the
// platform's unsaved changes, or does not run: otherwise the metrics would
// stay computed with settings (a ruler length, a threshold) that reopening the
// experiment no longer has.
#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

class CExperiment;
class CPlatformSetting;
class CPlatformStore;
class IPrompt;

class CUnsavedPlatform {
 public:
  // The platform is not stored yet, or dirty holds a change a save would store
  // (time segments are never stored, so they alone are no unsaved change).
  static bool HasUnsavedChanges(const CPlatformSetting& platform, const CPlatformStore& store,
                                std::uint32_t dirty);

  // True when nothing is unsaved or the user agreed and the platform was
  // stored (dirty cleared, the experiment's platform name written). False when
  // the user declined or the store failed; then nothing has changed. command
  // names what waits for the save ("刷新指标"), also the caption.
  static bool SaveBefore(const std::string& command, const CPlatformSetting& platform,
                         CPlatformStore& store, std::uint32_t& dirty, IPrompt& prompt,
                         CExperiment* experiment);
};

}  // namespace kestrova
