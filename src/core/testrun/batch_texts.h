// What a batch says before and after it runs: the folder that does not match
// the tracks, the question before stored tests are replaced, the summary.
#pragma once

#include <string>

namespace kestrova {

class CTrackManager;

// Names the counts found and what is missing: videos when there are fewer
// videos than tracks, tracks when there are more.
std::string BatchMismatchText(int tracks, const std::string& folder, int videos);
// Tracks that hold a stored test: a batch would replace it, manual events too.
int CountTestedTracks(const CTrackManager& tracks);
std::string BatchReplaceQuestion(int tested);
std::string BatchSummaryText(int tested, int failed);

}  // namespace kestrova
