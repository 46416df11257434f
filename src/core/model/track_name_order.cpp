/*
 * Splits track names into numeric keys for the listing order, and tests by exact text, without the
 * design, whether an animal name belongs to a group.
 */
#include "core/model/track_name_order.h"

#include <climits>
#include <tuple>

#include "core/model/experiment_design.h"
#include "core/platform/number_text.h"

namespace kestrova {

namespace {

constexpr std::string_view kAnimalMark = "-动物";
constexpr std::string_view kAnimalWord = "动物";

// Clamps because plain narrowing would wrap a huge number to an unrelated one and misplace the
// name.
int ClampedAtoI(std::string_view text) {
  const long long v = AtoI(text);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

TrackNameKey ParseTrackName(std::string_view name, const CExperimentDesign* design) {
  TrackNameKey key;
  const std::size_t mark = name.find(kAnimalMark);
  const std::string_view group =
      mark == std::string_view::npos ? std::string_view() : name.substr(0, mark);
  key.group = design != nullptr ? design->GetGroupIndex(group) : -1;
  // Without the mark, animal and track stay 0 and the group looked up was the empty name.
  if (mark == std::string_view::npos) return key;
  // Skips the hyphen and the word: "A-动物 3-5" leaves " 3-5", whose first hyphen parts animal from
  // track.
  const std::string_view rest = name.substr(mark + 1 + kAnimalWord.size());
  key.animal = ClampedAtoI(rest);
  const std::size_t dash = rest.find('-');
  if (dash != std::string_view::npos) key.track = ClampedAtoI(rest.substr(dash + 1));
  return key;
}

bool CompareTrackNames(std::string_view a, std::string_view b, const CExperimentDesign* design) {
  const TrackNameKey ka = ParseTrackName(a, design);
  const TrackNameKey kb = ParseTrackName(b, design);
  return std::tie(ka.group, ka.animal, ka.track, a) < std::tie(kb.group, kb.animal, kb.track, b);
}

bool IsAnimalOfGroup(std::string_view animalName, std::string_view group) {
  // Equal lengths are refused too, as nothing would be left for the mark and number. Group "A"
  // passes this prefix test on "AB-动物 3", but the rest then starts with "B" and fails the tail
  // test.
  if (animalName.size() <= group.size() || animalName.substr(0, group.size()) != group) {
    return false;
  }
  std::string_view rest = animalName.substr(group.size());
  constexpr std::string_view kTail = "-动物 ";
  if (rest.substr(0, kTail.size()) != kTail) return false;
  rest.remove_prefix(kTail.size());
  return ParseInt(rest).has_value();
}

}  // namespace kestrova
