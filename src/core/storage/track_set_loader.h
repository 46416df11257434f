// ITrackSetLoader: what opening an experiment needs of the track set it loads
// the experiment's tracks into. The track manager lives above storage, so the
// experiment table reaches it through this.
#pragma once

#include <vector>

namespace kestrova {

class CExperimentDesign;
class CPlatformSetting;

class ITrackSetLoader {
 public:
  virtual ~ITrackSetLoader() = default;
  // Replaces the set by the stored tracks of the ids; false on a database
  // error, the set then unchanged.
  virtual bool LoadTracks(const std::vector<int>& ids, const CPlatformSetting* platform) = 0;
  // The design the listing order reads.
  virtual void SetExperimentDesign(const CExperimentDesign* design) = 0;
};

}  // namespace kestrova
