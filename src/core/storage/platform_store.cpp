/*
 * Saves, loads and deletes whole platforms by driving the five table accessors over one shared
 * connection. Saves check names first, then open a transaction, delete old rows before inserting
 * new ones, and commit last; an early return leaves the transaction uncommitted. The cached name
 * list decides whether a save sees a platform as stored, and it changes only after a successful
 * commit. Loading goes the other way: zones are read one by one and sorted into the platform by
 * role, and shapes derived from the outline are rebuilt, which the next save filters out again.
 */
#include "core/storage/platform_store.h"

#include <algorithm>
#include <set>

#include "core/model/platform_setting.h"
#include "core/model/ring_sector_shape.h"
#include "core/model/shape_grid.h"
#include "core/storage/ado_connection.h"
#include "core/storage/transaction.h"

namespace kestrova {

namespace {

constexpr const char* kNameTaken = "平台名称已存在,不能作为新平台保存: ";
// CheckZoneNames searches for the %s and replaces it, so the placeholder must stay in the text:
// without it the replace would throw std::out_of_range.
constexpr const char* kDuplicateZone = "平台中有多个区域名为\"%s\",区域名称不能重复,平台未保存";

}  // namespace

CPlatformStore::CPlatformStore(CAdoConnection& connection)
    : m_connection(connection),
      m_pPlatformSettingTable(std::make_unique<CPlatformSettingTable>(connection)),
      m_pZoneSettingTable(std::make_unique<CZoneSettingTable>(connection)),
      m_pAnimalFieldTable(std::make_unique<CAnimalFieldTable>(connection)),
      m_pRulerTable(std::make_unique<CRulerTable>(connection)),
      m_pEventOptionTable(std::make_unique<CEventOptionTable>(connection)) {
  // Assigned in the body because m_names is declared before the table pointers: an initializer for
  // it would run before the table that supplies the names exists.
  m_names = m_pPlatformSettingTable->GetPlatformNames();
}

CPlatformStore::~CPlatformStore() {
  // Explicit resets release the accessors in declaration order; left to the members' own
  // destruction they would go in reverse. The connection is only referenced and is not released
  // here.
  m_pPlatformSettingTable.reset();
  m_pZoneSettingTable.reset();
  m_pAnimalFieldTable.reset();
  m_pRulerTable.reset();
  m_pEventOptionTable.reset();
}

bool CPlatformStore::PlatformExists(std::string_view name) const {
  return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

std::vector<CShapeRef> CPlatformStore::StoredZones(const CPlatformSetting& platform) {
  std::vector<CShapeRef> zones;
  // Outline, start and end zone may be unset, so null references are dropped here and callers can
  // dereference each returned zone unchecked.
  auto add = [&](const CShapeRef& zone) {
    if (!zone.IsNull()) zones.push_back(zone);
  };
  add(platform.GetOutline());
  add(platform.GetStartZone());
  add(platform.GetEndZone());
  CShapeRef zone;
  std::string name;
  // The index loops stop at the first false answer, not at a null zone. The name filled in by the
  // getters is ignored, since saving takes the name from the zone itself.
  for (int i = 0; platform.GetPriorityZone(i, zone, name); ++i) add(zone);
  for (int i = 0; platform.GetGeneralZone(i, zone, name); ++i) {
    // Cells, quarters and sectors are made from the outline at every load.
    if (!zone.IsNull() && IsDrawnKind(zone->GetKind())) add(zone);
  }
  for (int i = 0; platform.GetInterestZone(i, zone); ++i) add(zone);
  for (int i = 0; platform.GetHiddenZone(i, zone); ++i) add(zone);
  return zones;
}

bool CPlatformStore::CheckZoneNames(const CPlatformSetting& platform) const {
  // The set holds views, not copies, so the zone names must stay alive and unchanged until the
  // loop ends. Two empty names count as duplicates too. With zones A, B, A the third insert fails
  // and the message names A.
  std::set<std::string_view> seen;
  const std::vector<CShapeRef> zones = StoredZones(platform);
  for (const CShapeRef& zone : zones) {
    if (!seen.insert(zone->GetName()).second) {
      std::string text = kDuplicateZone;
      text.replace(text.find("%s"), 2, zone->GetName());
      m_connection.ShowError(text);
      return false;
    }
  }
  return true;
}

bool CPlatformStore::SaveZones(const CPlatformSetting& platform, int mode) {
  // SaveNewPlatform and UpdatePlatform have already made this check, but SaveZones is public and
  // must also refuse duplicates when called alone.
  if (!CheckZoneNames(platform)) return false;
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) return false;
  const std::string& platformName = platform.GetName();
  for (const CShapeRef& zone : StoredZones(platform)) {
    // Any mode other than kInsertZones is treated as an update. Updating rewrites existing rows
    // only and never removes the row of a zone that has left the platform.
    if (mode == kInsertZones) {
      if (!m_pZoneSettingTable->InsertZone(zone, platformName, zone->GetName())) return false;
    } else {
      bool missing = false;
      // A zone without a row is not stored by this mode: adding zones sets 0x4.
      if (!m_pZoneSettingTable->UpdateZone(zone, platformName, zone->GetName(), &missing) &&
          !missing) {
        return false;
      }
    }
  }
  return transaction.Commit();
}

bool CPlatformStore::SaveAnimalFields(const CPlatformSetting& platform) {
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) return false;
  // This only inserts, so callers replacing stored fields must delete the old rows first, as
  // UpdatePlatform does. Null entries are skipped without failing the save.
  for (int i = 0; i < platform.GetAnimalFieldCount(); ++i) {
    const CAnimalField* field = platform.GetAnimalFieldAt(i);
    if (field == nullptr) continue;
    if (!m_pAnimalFieldTable->InsertField(platform.GetName(), *field)) return false;
  }
  return transaction.Commit();
}

bool CPlatformStore::StoreTrigger(const CPlatformSetting& platform, std::uint32_t mask) {
  const std::string& name = platform.GetName();
  const CEventOption* trigger = platform.GetTrigger();
  // A clear trigger bit means the trigger was neither added nor removed, so its row is rewritten
  // in place. A null trigger then leaves stored rows untouched: a removal reaches the database
  // only when the bit is set.
  if (!(mask & PLATFORM_DIRTY_TRIGGER)) {
    if (trigger == nullptr) return true;
    bool missing = false;
    if (m_pEventOptionTable->UpdateEventOption(name, *trigger, &missing)) return true;
    // Only a missing row may fall through to the replacement below; any other failure ends the
    // operation before something is deleted.
    if (!missing) return false;
    // No row of that event name (a renamed trigger): replace the rows, as a
    // trigger added or removed is, rather than leave the old one stored.
  }
  // The delete must come first, or it would remove the row just inserted. With a null trigger the
  // delete alone is the whole job.
  if (!m_pEventOptionTable->DeleteEventOptions(name)) return false;
  return trigger == nullptr || m_pEventOptionTable->InsertEventOption(name, *trigger);
}

bool CPlatformStore::SaveNewPlatform(const CPlatformSetting& platform) {
  const std::string& name = platform.GetName();
  if (PlatformExists(name)) {
    m_connection.ShowError(kNameTaken + name);
    return false;
  }
  if (!CheckZoneNames(platform)) return false;
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) return false;
  // Rows a deleted platform of this name may have left behind (older files
  // kept them) must not become part of the new one.
  if (!m_pRulerTable->DeleteRulersOfPlatform(name) ||
      !m_pZoneSettingTable->DeleteZonesOfPlatform(name) ||
      !m_pAnimalFieldTable->DeleteFieldsOfPlatform(name) ||
      !m_pEventOptionTable->DeleteEventOptions(name)) {
    return false;
  }
  // A failure from here on also undoes the cleanup above, because both belong to the same
  // transaction.
  if (!m_pPlatformSettingTable->InsertPlatform(platform)) return false;
  if (!m_pRulerTable->InsertRuler(platform)) return false;
  if (!SaveZones(platform, kInsertZones)) return false;
  if (!SaveAnimalFields(platform)) return false;
  const CEventOption* trigger = platform.GetTrigger();
  if (trigger != nullptr && !m_pEventOptionTable->InsertEventOption(name, *trigger)) return false;
  if (!transaction.Commit()) return false;
  // Added only after the commit, so a failed save leaves the name free for another attempt.
  m_names.push_back(name);
  return true;
}

bool CPlatformStore::UpdatePlatform(const CPlatformSetting& platform, std::uint32_t mask) {
  const std::string& name = platform.GetName();
  // The current name is the only key: a platform renamed in memory is not found under its new name
  // and gets false without a message.
  if (!PlatformExists(name)) return false;
  // Checked before the transaction, so duplicate names are reported before the row or ruler is
  // written. Masks without a zone bit skip the check.
  if ((mask & (PLATFORM_DIRTY_ZONES | PLATFORM_DIRTY_ZONE_SHAPES)) && !CheckZoneNames(platform)) {
    return false;
  }
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) return false;
  if ((mask & PLATFORM_DIRTY_ROW_GROUPS) &&
      !m_pPlatformSettingTable->UpdatePlatform(platform, mask & PLATFORM_DIRTY_ROW_GROUPS)) {
    return false;
  }
  if (mask & PLATFORM_DIRTY_RULER) {
    bool missing = false;
    if (!m_pRulerTable->UpdateRuler(platform, &missing)) {
      // A platform stored without its ruler row gets one now.
      if (!missing || !m_pRulerTable->InsertRuler(platform)) return false;
    }
  }
  // When both zone bits are set this branch wins: deleting and reinserting already writes the
  // current shapes, and it also covers added, removed and renamed zones, which an update by name
  // cannot.
  if (mask & PLATFORM_DIRTY_ZONES) {
    if (!m_pZoneSettingTable->DeleteZonesOfPlatform(name)) return false;
    if (!SaveZones(platform, kInsertZones)) return false;
  } else if (mask & PLATFORM_DIRTY_ZONE_SHAPES) {
    if (!SaveZones(platform, kUpdateZones)) return false;
  }
  if (mask & PLATFORM_DIRTY_ANIMAL_FIELDS) {
    if (!m_pAnimalFieldTable->DeleteFieldsOfPlatform(name)) return false;
    if (!SaveAnimalFields(platform)) return false;
  }
  // Called whatever the mask holds, so an existing trigger is rewritten even by an update meant
  // for other groups.
  if (!StoreTrigger(platform, mask)) return false;
  return transaction.Commit();
}

bool CPlatformStore::DeletePlatform(std::string_view name) {
  CTransaction transaction(m_connection);
  if (!transaction.IsActive()) return false;
  if (!m_pPlatformSettingTable->DeletePlatform(name)) return false;
  // The iterator stays valid until the erase below because nothing changes m_names in between.
  // With names A, B, A, deleting A finds a second A, so the rows keyed by name stay and the list
  // becomes B, A; the next delete of A removes them as well.
  auto it = std::find(m_names.begin(), m_names.end(), name);
  // The other tables are keyed by name only: while a second row of the same
  // name remains, its rows stay with it.
  const bool lastOfName =
      it == m_names.end() || std::find(std::next(it), m_names.end(), name) == m_names.end();
  if (lastOfName && (!m_pRulerTable->DeleteRulersOfPlatform(name) ||
                     !m_pZoneSettingTable->DeleteZonesOfPlatform(name) ||
                     !m_pAnimalFieldTable->DeleteFieldsOfPlatform(name) ||
                     !m_pEventOptionTable->DeleteEventOptions(name))) {
    return false;
  }
  if (!transaction.Commit()) return false;
  if (it != m_names.end()) m_names.erase(it);
  return true;
}

void CPlatformStore::RouteZone(CPlatformSetting& platform, const CShapeRef& zone) const {
  switch (zone->GetRole()) {
    case ZONE_ROLE_OUTLINE: {
      platform.SetOutline(zone);
      if (zone->GetKind() == SHAPE_RING) {
        // Sectors are numbered 0 to 3 and join the general list when the outline is read, so their
        // place among the drawn zones follows the order of the zone names.
        for (int sector = 0; sector < 4; ++sector) {
          platform.AddGeneralZone(CShapeRef(new CRingSectorShape(zone, sector)));
        }
      }
      const int rows = zone->GetRows();
      const int cols = zone->GetCols();
      // An outline of one row and one column is not subdivided and adds no cells. With 2 rows and
      // 3 columns, index 4 is row 4 / 3 = 1, column 4 % 3 = 1.
      if (rows > 1 || cols > 1) {
        CShapeGrid grid(rows, cols, zone);
        // Row by row; an ellipse gives its four quarters whatever the size.
        for (int i = 0; i < grid.GetCellCount(); ++i) {
          platform.AddGeneralZone(grid.GetCell(i / cols, i % cols));
        }
        grid.Clear();
      }
      break;
    }
    case ZONE_ROLE_GENERAL:
      platform.AddGeneralZone(zone);
      break;
    case ZONE_ROLE_START:
      platform.SetStartZone(zone);
      break;
    case ZONE_ROLE_END:
      platform.SetEndZone(zone);
      break;
    case ZONE_ROLE_PRIORITY:
      platform.AddPriorityZone(zone);
      break;
    case ZONE_ROLE_INTEREST:
      platform.AddInterestZone(zone);
      break;
    case ZONE_ROLE_HIDDEN:
      platform.AddHiddenZone(zone);
      break;
    default:
      break;  // an unknown role is not part of the platform
  }
}

std::unique_ptr<CPlatformSetting> CPlatformStore::LoadPlatform(std::string_view name) {
  // One read snapshot: the platform comes from one consistent state.
  CTransaction snapshot(m_connection);
  std::unique_ptr<CPlatformSetting> platform;
  // Null covers both a platform that does not exist and one that could not be read; the caller
  // cannot tell them apart from the result.
  if (!m_pPlatformSettingTable->ReadPlatform(name, platform)) return nullptr;
  // A stored number beyond its range refuses the whole platform (said once).
  bool refused = false;
  // The return value is ignored on purpose of the flow: a ruler that is not read does not stop the
  // load, only the refused flag does.
  m_pRulerTable->ReadRuler(*platform, &refused);
  if (refused) return nullptr;
  for (const std::string& zoneName : m_pZoneSettingTable->ReadZoneNames(name)) {
    CShapeRef zone;
    if (m_pZoneSettingTable->ReadZone(name, zoneName, zone)) RouteZone(*platform, zone);
  }
  for (const std::string& fieldName : m_pAnimalFieldTable->ReadFieldNames(name)) {
    std::unique_ptr<CAnimalField> field;
    if (m_pAnimalFieldTable->ReadField(name, fieldName, field)) {
      platform->AdoptAnimalField(std::move(field));
    }
  }
  std::unique_ptr<CEventOption> trigger;
  // The flag is shared with the ruler read, so it must be tested again after this call, even when
  // no trigger was returned.
  if (m_pEventOptionTable->ReadEventOption(name, trigger, &refused)) {
    platform->SetTrigger(std::move(trigger));
  }
  if (refused) return nullptr;
  snapshot.Commit();
  return platform;
}

}  // namespace kestrova
