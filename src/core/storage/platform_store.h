// CPlatformStore: the one way a whole platform is loaded, inserted, updated and
// deleted. A platform spans five tables: its PlatformSetting row, its Ruler
// row, one ZoneSetting row per stored zone, one AnimalField row per attribute
// field and one EventOption row for its trigger.
//
// Invariants:
// - every store operation runs in one transaction: it is stored whole or, on
//   any failure, not at all, and answers false;
// - zone names are the storage key, so a platform whose stored zones share a
//   name is refused with a message before anything is written;
// - zones generated from the outline (grid cells, ellipse quarters, ring
//   sectors) are not stored; the load makes them again from the outline;
// - deleting a platform deletes all its rows, so a later platform of the same
//   name starts clean.
//
// Precondition for the pages: texts stored as lines of a text (event key names
// and descriptions, zone names) hold no line break. The store refuses such a
// platform whole with a message, so the pages refuse the name at input.
//
// The name list is read once at construction and afterwards kept in step with
// the inserts and deletes made here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/animal_field_table.h"
#include "core/storage/event_option_table.h"
#include "core/storage/platform_dirty.h"
#include "core/storage/platform_setting_table.h"
#include "core/storage/ruler_table.h"
#include "core/storage/zone_setting_table.h"

namespace kestrova {

class CAdoConnection;
class CPlatformSetting;

class CPlatformStore {
 public:
  enum ZoneMode { kInsertZones = 0, kUpdateZones = 1 };

  explicit CPlatformStore(CAdoConnection& connection);
  ~CPlatformStore();
  CPlatformStore(const CPlatformStore&) = delete;
  CPlatformStore& operator=(const CPlatformStore&) = delete;

  // Exact byte comparison against the name list; no database access.
  bool PlatformExists(std::string_view name) const;
  std::vector<std::string> GetPlatformNames() const { return m_names; }

  // A new platform owned by the caller, or null when no PlatformSetting row has
  // the name. Zones are routed by role; a ring outline gets its four sectors
  // and a subdivided outline its cells, in the general list. A zone, field or
  // trigger that cannot be read is left out.
  std::unique_ptr<CPlatformSetting> LoadPlatform(std::string_view name);
  // Inserts a platform whose name is not stored yet: its row, ruler, zones,
  // fields and trigger. A stored name is refused with a message.
  bool SaveNewPlatform(const CPlatformSetting& platform);
  // Stores the groups the mask selects (platform_dirty.h) into the rows of the
  // stored platform of the same name. False when it is not stored.
  bool UpdatePlatform(const CPlatformSetting& platform, std::uint32_t mask);
  // Deletes the platform's rows in all five tables and its name from the list.
  // False when no row has the name.
  bool DeletePlatform(std::string_view name);

  // One ZoneSetting row per stored zone: inserted (kInsertZones), or the row
  // of the same name rewritten (kUpdateZones; a zone without a row is skipped).
  bool SaveZones(const CPlatformSetting& platform, int mode);
  // One AnimalField row per attribute field, in list order.
  bool SaveAnimalFields(const CPlatformSetting& platform);

  // The zones a save stores, in order: outline, start and end zone, the
  // priority zones, the drawn general zones (rectangle, ellipse, polygon, ring),
  // the interest zones, then the hidden zones.
  static std::vector<CShapeRef> StoredZones(const CPlatformSetting& platform);

 private:
  // False, with a message, when two stored zones share a name.
  bool CheckZoneNames(const CPlatformSetting& platform) const;
  void RouteZone(CPlatformSetting& platform, const CShapeRef& zone) const;
  bool StoreTrigger(const CPlatformSetting& platform, std::uint32_t mask);

  CAdoConnection& m_connection;
  std::vector<std::string> m_names;
  std::unique_ptr<CPlatformSettingTable> m_pPlatformSettingTable;
  std::unique_ptr<CZoneSettingTable> m_pZoneSettingTable;
  std::unique_ptr<CAnimalFieldTable> m_pAnimalFieldTable;
  std::unique_ptr<CRulerTable> m_pRulerTable;
  std::unique_ptr<CEventOptionTable> m_pEventOptionTable;
};

}  // namespace kestrova
