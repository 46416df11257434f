/*
 * Holds the parts of one arena set-up and answers lookups by index, by name or by object identity.
 * Small file-local helpers do the searching and erasing for the zone lists, and the members choose
 * which list they work on. Ruler scale and background validity are worked out from the public
 * settings on each call, so changing a setting such as VideoWidth takes effect at once. Removing a
 * zone drops the platform's handle to it and nothing more.
 */
#include "core/model/platform_setting.h"

#include <algorithm>

#include "core/platform/text_codec.h"

namespace kestrova {

namespace {

// An empty handle matches no name, not even an empty one.
bool Named(const CShapeRef& zone, std::string_view name) { return zone && zone->GetName() == name; }

// Writes out only on a hit, so a caller's handle survives a failed search.
bool FindIn(const std::vector<CShapeRef>& list, std::string_view name, CShapeRef& out) {
  auto it =
      std::find_if(list.begin(), list.end(), [&](const CShapeRef& z) { return Named(z, name); });
  if (it == list.end()) return false;
  out = *it;
  return true;
}

// Zones behind the erased one move up by one index, and a second zone of the same name stays in
// the list.
bool RemoveFirst(std::vector<CShapeRef>& list, std::string_view name) {
  auto it =
      std::find_if(list.begin(), list.end(), [&](const CShapeRef& z) { return Named(z, name); });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

bool InRange(int i, std::size_t size) { return i >= 0 && static_cast<std::size_t>(i) < size; }

// An empty handle in range still answers true, with an empty name, so a loop that runs until false
// does not stop early at it.
bool GetNamed(const std::vector<CShapeRef>& list, int i, CShapeRef& out, std::string& name) {
  if (!InRange(i, list.size())) return false;
  const CShapeRef& zone = list[static_cast<std::size_t>(i)];
  out = zone;
  name = zone ? zone->GetName() : std::string();
  return true;
}

}  // namespace

// The key table must exist from here on, because GetEventKeys dereferences it without a check.
CPlatformSetting::CPlatformSetting()
    : m_eventKeys(std::make_unique<CEventKeyTable>()), m_ruler(new CRuler(5, 50, 10)) {}

CPlatformSetting::~CPlatformSetting() = default;

void CPlatformSetting::AddGeneralZone(CShapeRef zone) {
  // An empty handle counts as drawn; testing it first also keeps GetKind from being called through
  // it.
  const auto drawn = [](const CShapeRef& z) { return !z || IsDrawnKind(z->GetKind()); };
  if (zone && !drawn(zone)) {
    // Goes in before the first drawn zone, thus behind the outline-made zones already there:
    // adding cell C to A, B, drawn D gives A, B, C, D. With no drawn zone the position is the end.
    m_generalZones.insert(std::find_if(m_generalZones.begin(), m_generalZones.end(), drawn),
                          std::move(zone));
    return;
  }
  m_generalZones.push_back(std::move(zone));
}

bool CPlatformSetting::GetGeneralZone(int i, CShapeRef& out, std::string& name) const {
  return GetNamed(m_generalZones, i, out, name);
}

bool CPlatformSetting::GetPriorityZone(int i, CShapeRef& out, std::string& name) const {
  return GetNamed(m_priorityZones, i, out, name);
}

bool CPlatformSetting::GetInterestZone(int i, CShapeRef& out) const {
  if (!InRange(i, m_interestZones.size())) return false;
  out = m_interestZones[static_cast<std::size_t>(i)];
  return true;
}

bool CPlatformSetting::GetHiddenZone(int i, CShapeRef& out) const {
  if (!InRange(i, m_hiddenZones.size())) return false;
  out = m_hiddenZones[static_cast<std::size_t>(i)];
  return true;
}

bool CPlatformSetting::FindGeneralZone(std::string_view name, CShapeRef& out) const {
  return FindIn(m_generalZones, name, out);
}

bool CPlatformSetting::FindPriorityZone(std::string_view name, CShapeRef& out) const {
  return FindIn(m_priorityZones, name, out);
}

bool CPlatformSetting::FindInterestZone(std::string_view name, CShapeRef& out) const {
  return FindIn(m_interestZones, name, out);
}

void CPlatformSetting::RemoveZone(std::string_view name) {
  // The else-if chain stops at the first role that matches, so a start zone sharing the outline's
  // name survives until a second call.
  if (Named(m_outline, name)) {
    m_outline.Reset();
  } else if (Named(m_startZone, name)) {
    m_startZone.Reset();
  } else if (Named(m_endZone, name)) {
    m_endZone.Reset();
  } else if (!RemoveFirst(m_generalZones, name)) {
    RemoveFirst(m_priorityZones, name);
  }
}

namespace {

// Compares addresses, so zones with equal names or equal geometry are told apart.
bool RemoveObject(std::vector<CShapeRef>& list, const CShape* zone) {
  auto it =
      std::find_if(list.begin(), list.end(), [&](const CShapeRef& z) { return z.Get() == zone; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

bool CPlatformSetting::RemoveZoneObject(const CShape* zone) {
  // Refused up front so that null cannot match a role whose handle is empty.
  if (zone == nullptr) return false;
  for (CShapeRef* single : {&m_outline, &m_startZone, &m_endZone}) {
    if (single->Get() != zone) continue;
    single->Reset();
    return true;
  }
  // The priority list is searched only when the general list did not hold the object.
  return RemoveObject(m_generalZones, zone) || RemoveObject(m_priorityZones, zone);
}

bool CPlatformSetting::RemoveInterestZoneObject(const CShape* zone) {
  return zone != nullptr && RemoveObject(m_interestZones, zone);
}

bool CPlatformSetting::RemoveHiddenZoneObject(const CShape* zone) {
  return zone != nullptr && RemoveObject(m_hiddenZones, zone);
}

bool CPlatformSetting::ReplaceGeneralZone(const CShape* zone, CShapeRef by) {
  for (CShapeRef& z : m_generalZones) {
    if (z.Get() != zone) continue;
    // Assigning into the slot leaves the list length and the indexes of the other zones unchanged.
    z = std::move(by);
    return true;
  }
  return false;
}

void CPlatformSetting::RemoveInterestZone(std::string_view name) {
  RemoveFirst(m_interestZones, name);
}

void CPlatformSetting::RemoveHiddenZone(std::string_view name) { RemoveFirst(m_hiddenZones, name); }

// Only the x ends count, in step with GetMmPerPixel, which divides by their difference; a vertical
// ruler has x1 equal to x2 and is not valid.
bool CPlatformSetting::HasValidRuler() const { return m_ruler && m_ruler->x1 != m_ruler->x2; }

// With CalibrationValue 200 and ends at x 50 and 450 the length is 400 and the result 0.5 mm per
// pixel. The ruler check comes first because it rules out a zero divisor.
float CPlatformSetting::GetMmPerPixel() const {
  if (!HasValidRuler()) return 0.0f;
  // The difference in 64 bits: two far-apart ends must not overflow an int.
  long long length = static_cast<long long>(m_ruler->x2) - m_ruler->x1;
  if (length < 0) length = -length;
  return static_cast<float>(CalibrationValue) / static_cast<float>(length);
}

void CPlatformSetting::SetBackground(const std::uint8_t* src, int length) {
  if (src == nullptr || length <= 0) {
    ClearBackground();
    return;
  }
  // The length is not compared with the frame size here; HasBackground does that whenever the
  // picture is asked for.
  m_background.assign(src, src + length);
}

void CPlatformSetting::ClearBackground() {
  m_background.clear();
  // clear() alone keeps the capacity; this asks for the picture's memory to be given back.
  m_background.shrink_to_fit();
}

// A 640 x 480 frame needs exactly 921600 bytes. The size is compared on each call, so a picture
// stops counting when the width or height changes and counts again once they fit.
bool CPlatformSetting::HasBackground() const {
  if (m_background.empty() || VideoWidth <= 0 || VideoHeight <= 0) return false;
  long long expected = static_cast<long long>(VideoWidth) * VideoHeight * 3;
  return static_cast<long long>(m_background.size()) == expected;
}

bool CPlatformSetting::GetBackground(const std::uint8_t*& data, int& length) const {
  if (!HasBackground()) return false;
  data = m_background.data();
  // The buffer was filled from an int length, so its size fits an int.
  length = static_cast<int>(m_background.size());
  return true;
}

void CPlatformSetting::AddAnimalField(std::string name, int type, std::string unit,
                                      std::string description) {
  m_animalFields.push_back(std::make_unique<CAnimalField>(std::move(name), type, std::move(unit),
                                                          std::move(description)));
}

void CPlatformSetting::AdoptAnimalField(std::unique_ptr<CAnimalField> field) {
  // Null is dropped here because the name searches dereference each entry unchecked.
  if (field) m_animalFields.push_back(std::move(field));
}

bool CPlatformSetting::GetAnimalField(int i, std::string& name, int& type, std::string& unit,
                                      std::string& description) const {
  const CAnimalField* field = GetAnimalFieldAt(i);
  if (field == nullptr) return false;
  name = field->GetName();
  type = field->GetType();
  unit = field->GetUnit();
  description = field->GetDescription();
  return true;
}

// Fields are held through unique_ptr, so the pointer stays good while the list grows and ends when
// that field is removed.
CAnimalField* CPlatformSetting::GetAnimalFieldAt(int i) const {
  if (!InRange(i, m_animalFields.size())) return nullptr;
  return m_animalFields[static_cast<std::size_t>(i)].get();
}

bool CPlatformSetting::HasAnimalField(std::string_view name) const {
  return std::any_of(m_animalFields.begin(), m_animalFields.end(),
                     [&](const auto& f) { return f->GetName() == name; });
}

void CPlatformSetting::RemoveAnimalField(std::string_view name) {
  auto it = std::find_if(m_animalFields.begin(), m_animalFields.end(),
                         [&](const auto& f) { return f->GetName() == name; });
  if (it != m_animalFields.end()) m_animalFields.erase(it);
}

// Appends without looking for the same name; with duplicates, RemoveTimeSegment takes the
// earliest.
void CPlatformSetting::AddTimeSegment(std::string_view name, int start, int end) {
  m_timeSegments.push_back(
      TimeSegment{CutToGbkBytes(name, TimeSegment::kNameSize - 1), start, end});
}

// Compares with the stored name, which AddTimeSegment has already cut to length.
bool CPlatformSetting::HasTimeSegment(std::string_view name) const {
  return std::any_of(m_timeSegments.begin(), m_timeSegments.end(),
                     [&](const TimeSegment& s) { return s.name == name; });
}

void CPlatformSetting::RemoveTimeSegment(std::string_view name) {
  auto it = std::find_if(m_timeSegments.begin(), m_timeSegments.end(),
                         [&](const TimeSegment& s) { return s.name == name; });
  if (it != m_timeSegments.end()) m_timeSegments.erase(it);
}

}  // namespace kestrova
