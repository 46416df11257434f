// CPlatformSetting: one arena set-up in memory — video source, zones by role,
// ruler, detector settings, state thresholds, test timing, time segments,
// manual-event keys, animal attribute fields and trigger. A plain record with
// list operations; it does no input, output or drawing.
//
// Ownership: the platform owns its background, key table, attribute fields,
// trigger and time segments. Zones and the ruler are shared through handles
// and live until their last handle goes.
//
// Name lookups compare the whole text byte for byte and take the first match
// in list order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/animal_field.h"
#include "core/model/event_key_table.h"
#include "core/model/event_option.h"
#include "core/model/ruler.h"
#include "core/model/shape.h"
#include "core/model/time_segment.h"

namespace kestrova {

class CPlatformSetting {
 public:
  // What the analysis shows when it refuses a platform without a ruler length.
  static constexpr const char* kRulerWithoutLengthText =
      "比例尺长度为0,无法将像素换算为毫米,请重新设置比例尺";

  CPlatformSetting();
  ~CPlatformSetting();
  CPlatformSetting(const CPlatformSetting&) = delete;
  CPlatformSetting& operator=(const CPlatformSetting&) = delete;

  // --- single zones (roles 0, 2, 3); a getter copies the handle
  void SetOutline(CShapeRef zone) { m_outline = std::move(zone); }
  CShapeRef GetOutline() const { return m_outline; }
  void SetStartZone(CShapeRef zone) { m_startZone = std::move(zone); }
  CShapeRef GetStartZone() const { return m_startZone; }
  void SetEndZone(CShapeRef zone) { m_endZone = std::move(zone); }
  CShapeRef GetEndZone() const { return m_endZone; }

  // --- zone lists, in insertion order, but for one rule: the general zones made
  // from the outline (cells, quarters, ring sectors) stay ahead of the drawn
  // ones. A stored platform loads that way, and a sample goes to the first zone
  // that holds it, so a platform drawn in this run must measure in that order too.
  void AddGeneralZone(CShapeRef zone);
  void AddPriorityZone(CShapeRef zone) { m_priorityZones.push_back(std::move(zone)); }
  void AddInterestZone(CShapeRef zone) { m_interestZones.push_back(std::move(zone)); }
  void AddHiddenZone(CShapeRef zone) { m_hiddenZones.push_back(std::move(zone)); }
  int GetGeneralZoneCount() const { return static_cast<int>(m_generalZones.size()); }
  int GetPriorityZoneCount() const { return static_cast<int>(m_priorityZones.size()); }
  int GetInterestZoneCount() const { return static_cast<int>(m_interestZones.size()); }
  int GetHiddenZoneCount() const { return static_cast<int>(m_hiddenZones.size()); }
  // False, outputs untouched, when i is not in 0..count-1.
  bool GetGeneralZone(int i, CShapeRef& out, std::string& name) const;
  bool GetPriorityZone(int i, CShapeRef& out, std::string& name) const;
  bool GetInterestZone(int i, CShapeRef& out) const;
  bool GetHiddenZone(int i, CShapeRef& out) const;
  bool FindGeneralZone(std::string_view name, CShapeRef& out) const;
  bool FindPriorityZone(std::string_view name, CShapeRef& out) const;
  bool FindInterestZone(std::string_view name, CShapeRef& out) const;
  // Outline, start, end, then the first general, then the first priority zone
  // of that name: only the first match goes.
  void RemoveZone(std::string_view name);
  // The zone that is this very object (outline, start, end, a general or a
  // priority zone), not one of the same name; false when the platform does not
  // hold it. Replace keeps a general zone's place in the order.
  bool RemoveZoneObject(const CShape* zone);
  bool ReplaceGeneralZone(const CShape* zone, CShapeRef by);
  bool RemoveInterestZoneObject(const CShape* zone);
  bool RemoveHiddenZoneObject(const CShape* zone);
  void RemoveInterestZone(std::string_view name);
  void RemoveHiddenZone(std::string_view name);

  // --- ruler
  CRulerRef GetRuler() const { return m_ruler; }
  void SetRuler(CRulerRef ruler) { m_ruler = std::move(ruler); }
  // Whether millimetres per pixel is defined: a ruler with two distinct ends.
  bool HasValidRuler() const;
  // CalibrationValue / |x2 - x1| in single precision; 0 when the ruler has no
  // length (or there is none), never an infinity. The analysis refuses such a
  // platform (HasValidRuler) before it measures anything.
  float GetMmPerPixel() const;

  // --- background: VideoWidth x VideoHeight x 3 bytes of BGR, no header
  // Copies length bytes; a null source or a length of 0 or less clears it.
  void SetBackground(const std::uint8_t* src, int length);
  void ClearBackground();
  // False when there is none, or when its length does not fit the frame size
  // (a damaged or stale picture is no background). The buffer stays owned.
  bool GetBackground(const std::uint8_t*& data, int& length) const;
  bool HasBackground() const;

  // --- texts
  const std::string& GetName() const { return PlatformName; }
  void SetName(std::string name) { PlatformName = std::move(name); }
  const std::string& GetVideoFilePath() const { return VideoFilePath; }
  void SetVideoFilePath(std::string path) { VideoFilePath = std::move(path); }

  // --- animal attribute fields
  void AddAnimalField(std::string name, int type, std::string unit, std::string description);
  void AdoptAnimalField(std::unique_ptr<CAnimalField> field);
  int GetAnimalFieldCount() const { return static_cast<int>(m_animalFields.size()); }
  // False, outputs untouched, when i is not in 0..count-1.
  bool GetAnimalField(int i, std::string& name, int& type, std::string& unit,
                      std::string& description) const;
  // Null when i is not in 0..count-1. Still owned by the platform.
  CAnimalField* GetAnimalFieldAt(int i) const;
  bool HasAnimalField(std::string_view name) const;
  void RemoveAnimalField(std::string_view name);

  // --- time segments; a name is cut between characters to 51 bytes
  void AddTimeSegment(std::string_view name, int start, int end);
  bool HasTimeSegment(std::string_view name) const;
  void RemoveTimeSegment(std::string_view name);
  const std::vector<TimeSegment>& GetTimeSegments() const { return m_timeSegments; }
  int GetTimeSegmentCount() const { return static_cast<int>(m_timeSegments.size()); }

  // --- key table and trigger, reached directly by their users
  CEventKeyTable& GetEventKeys() { return *m_eventKeys; }
  const CEventKeyTable& GetEventKeys() const { return *m_eventKeys; }
  CEventOption* GetTrigger() const { return m_trigger.get(); }
  void SetTrigger(std::unique_ptr<CEventOption> trigger) { m_trigger = std::move(trigger); }
  void RemoveTrigger() { m_trigger.reset(); }

  // --- plain settings, named as their columns (defaults of a new platform)
  std::string PlatformName;
  int VideoWidth = 640;
  int VideoHeight = 480;
  int VideoSourceType = 0;  // 0 camera, 1 AVI video file
  std::string VideoFilePath;
  int CalibrationValue = 200;  // real length of the ruler, mm
  int Arithmetic = -1;         // 0 grey level, 1 static, 2 dynamic background; -1 none
  int TrackPosition = 0;       // 0 centroid, 1 head, centre and tail
  int HighThreshold = 255;
  int LowThreshold = 130;
  float MobilityThreshold = 25.0f;  // mm/s
  float AreaMobilityThreshold = 0.0f;
  int TestMethod = 0;
  int StartDelay = 0;  // s
  int EndDelay = 600;  // s, the test duration
  float OverlappingAreaRate = 0.8f;
  int StruggleUsage = 0;
  float StruggleThresh = 0.2f;
  int MouseWidthMin = 10;
  int MouseWidthMax = 300;
  int MouseHeightMin = 10;
  int MouseHeightMax = 300;
  int StateSwitchThresh = 800;
  float CurrentFrameWeight = 0.03f;
  int DilateErosionMode = 1;  // 0 none, 1 erode then dilate, 2 dilate then erode
  int ErosionPixel = 2;
  int DilatePixel = 2;
  int MouseContrast = 0;  // 0 brighter, 1 darker, 2 undecided

 private:
  CShapeRef m_outline;
  CShapeRef m_startZone;
  CShapeRef m_endZone;
  std::vector<CShapeRef> m_generalZones;
  std::vector<CShapeRef> m_priorityZones;
  std::vector<CShapeRef> m_interestZones;
  std::vector<CShapeRef> m_hiddenZones;
  std::vector<std::uint8_t> m_background;
  std::vector<TimeSegment> m_timeSegments;
  std::unique_ptr<CEventKeyTable> m_eventKeys;
  std::vector<std::unique_ptr<CAnimalField>> m_animalFields;
  CRulerRef m_ruler;
  std::unique_ptr<CEventOption> m_trigger;
};

}  // namespace kestrova
