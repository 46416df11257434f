/*
 * Builds one richly filled platform in memory and turns platforms and their stored rows into text
 * that tests can compare. A test saves the platform, loads it again and checks that Describe gives
 * the same text for both. To see what an update touched, it calls DumpPlatformTables before and
 * after the update and hands both maps to ChangedColumns, which reduces them to column names. The
 * dump's key format, "Table.Column#row", is the contract between those two functions, so they have
 * to change together.
 */
#include "core/storage/platform_store_fixture.h"

#include <sstream>

#include "core/model/ellipse_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/model/shape_grid.h"
#include "core/storage/database_schema.h"
#include "core/storage/statement.h"

namespace kestrova::test {

namespace {

// The CShapeRef takes the shape straight from a new expression, so callers can build a zone inline
// and hand it on.
CShapeRef Named(CShape* zone, const std::string& name, int role) {
  CShapeRef ref(zone);
  ref->SetName(name);
  ref->SetRole(role);
  return ref;
}

void DescribeZone(std::ostringstream& out, const char* list, const CShapeRef& zone) {
  out << list << ": ";
  // A zone that is not set still prints a line, so a lost start or end zone shows up as a
  // difference, and nothing below dereferences a null reference.
  if (zone.IsNull()) {
    out << "none\n";
    return;
  }
  out << zone->GetName() << " kind " << zone->GetKind() << " role " << zone->GetRole() << " colour "
      << zone->GetColor() << " points";
  for (int i = 0; i < zone->GetPointCount(); ++i) {
    out << " (" << zone->GetPoint(i).x << "," << zone->GetPoint(i).y << ")";
  }
  // Only a ring has angles, and the kind test is what makes the downcast valid.
  if (zone->GetKind() == SHAPE_RING) {
    const auto& ring = static_cast<const CRingShape&>(*zone);
    out << " angles";
    for (int i = 0; i < 4; ++i) out << " " << ring.GetAngle(i);
  }
  out << " grid " << zone->GetRows() << "x" << zone->GetCols();
  // An undivided zone prints only "1x1"; cell names follow row by row once there is more than one
  // row or column.
  if (zone->GetRows() > 1 || zone->GetCols() > 1) {
    for (int r = 0; r < zone->GetRows(); ++r) {
      for (int c = 0; c < zone->GetCols(); ++c) out << " " << zone->GetCellName(r, c);
    }
  }
  out << "\n";
}

}  // namespace

std::unique_ptr<CPlatformSetting> MakeFullPlatform(const std::string& name) {
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName(name);
  p->VideoWidth = 64;
  p->VideoHeight = 48;
  p->VideoSourceType = 1;
  p->SetVideoFilePath("/data/视频/maze.avi");
  p->CalibrationValue = 1200;
  p->Arithmetic = 1;
  p->TrackPosition = 1;
  p->HighThreshold = 240;
  p->LowThreshold = 60;
  p->MobilityThreshold = 12.5f;
  p->AreaMobilityThreshold = 12.5f;  // stored with the immobility speed
  p->TestMethod = 0;
  p->StartDelay = 5;
  p->EndDelay = 300;
  p->OverlappingAreaRate = 0.75f;
  p->StruggleUsage = 1;
  p->StruggleThresh = 0.35f;
  p->MouseWidthMin = 12;
  p->MouseWidthMax = 250;
  p->MouseHeightMin = 14;
  p->MouseHeightMax = 260;
  p->StateSwitchThresh = 700;
  p->CurrentFrameWeight = 0.25f;
  p->DilateErosionMode = 2;
  p->ErosionPixel = 3;
  p->DilatePixel = 3;
  p->MouseContrast = 1;
  p->SetRuler(CRulerRef(new CRuler(100, 300, 240)));

  CShapeRef outline = Named(new CRectShape(RGB(255, 0, 0), 10, 10, 610, 470), "外框", 0);
  outline->SetGrid(2, 2, {"左上", "右上", "左下", "右下"});
  p->SetOutline(outline);
  // The cells, as the workbench adds them when it subdivides the outline.
  CShapeGrid grid(2, 2, outline);
  // The 2 is the column count: i = 0, 1, 2, 3 gives cells (0,0), (0,1), (1,0), (1,1). They go in
  // before the drawn zones because a load also puts the generated cells first, and Describe prints
  // general zones in list order.
  for (int i = 0; i < grid.GetCellCount(); ++i) p->AddGeneralZone(grid.GetCell(i / 2, i % 2));
  // From here on the role given to a zone has to fit the list it is put in, since a load picks the
  // list by the stored role alone.
  p->SetStartZone(Named(new CRectShape(RGB(0, 255, 0), 20, 20, 60, 60), "起点", 2));
  p->SetEndZone(Named(new CEllipseShape(RGB(0, 0, 255), 500, 400, 560, 450), "终点", 3));
  p->AddGeneralZone(
      Named(new CPolygonShape(0x123456, std::vector<POINT>{{100, 100}, {200, 120}, {150, 220}}),
            "三角", 1));
  const float angles[4] = {0.1f, 1.7f, 3.2f, 4.8f};
  p->AddGeneralZone(
      Named(new CRingShape(0xABCDEF, 250, 200, 350, 280, 230, 180, 370, 300, angles), "环形区", 1));
  p->AddPriorityZone(Named(new CRectShape(0x00FF00, 300, 300, 350, 350), "优先", 4));
  p->AddInterestZone(Named(new CEllipseShape(0x00FFFF, 400, 50, 440, 90), "兴趣", 5));
  p->AddHiddenZone(Named(new CRectShape(0xFF00FF, 5, 400, 40, 440), "隐藏", 6));

  p->AddAnimalField("weight", 0, "g", "body weight");
  p->AddAnimalField("sex", 1, "", "male or female");
  p->SetTrigger(std::make_unique<CEventOption>("到达平台", "优先", 15));
  p->GetEventKeys().SetKey(1, 'A', "理毛", "grooming");
  p->GetEventKeys().SetKey(1, 'Q', "站立", "rearing");

  // Three bytes for each of the 64 x 48 pixels, 9216 in total. The cast keeps i * 7 modulo 256, so
  // byte 37 is 259 - 256 = 3, and neighbouring bytes differ, which lets the checksum in Describe
  // notice shifted data.
  std::vector<std::uint8_t> picture(64 * 48 * 3);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7);
  p->SetBackground(picture.data(), static_cast<int>(picture.size()));
  return p;
}

// Time segments are left out of the text: they are not stored, so a loaded platform could not
// match the saved one if they were printed.
std::string Describe(const CPlatformSetting& p) {
  std::ostringstream out;
  out << "name " << p.GetName() << "\nsource " << p.VideoSourceType << " " << p.GetVideoFilePath()
      << " " << p.VideoWidth << "x" << p.VideoHeight << "\ntiming " << p.TestMethod << " "
      << p.StartDelay << " " << p.EndDelay << "\ndetection " << p.Arithmetic << " "
      << p.TrackPosition << " " << p.HighThreshold << " " << p.LowThreshold << " "
      << p.MouseContrast << " " << p.CurrentFrameWeight << " " << p.MouseWidthMin << " "
      << p.MouseWidthMax << " " << p.MouseHeightMin << " " << p.MouseHeightMax << " "
      << p.DilateErosionMode << " " << p.DilatePixel << " " << p.ErosionPixel << "\nstate "
      << p.CalibrationValue << " " << p.MobilityThreshold << " " << p.AreaMobilityThreshold << " "
      << p.OverlappingAreaRate << " " << p.StruggleUsage << " " << p.StruggleThresh << " "
      << p.StateSwitchThresh << "\n";
  // The platform has to hold a ruler, as it is read without a null test.
  const CRulerRef ruler = p.GetRuler();
  out << "ruler " << ruler->x1 << " " << ruler->x2 << " " << ruler->y << "\n";
  DescribeZone(out, "outline", p.GetOutline());
  DescribeZone(out, "start", p.GetStartZone());
  DescribeZone(out, "end", p.GetEndZone());
  CShapeRef zone;
  std::string name;
  // The getters answer false past the last index, which ends each loop; the name they hand out is
  // unused because DescribeZone prints the zone's own.
  for (int i = 0; p.GetGeneralZone(i, zone, name); ++i) DescribeZone(out, "general", zone);
  for (int i = 0; p.GetPriorityZone(i, zone, name); ++i) DescribeZone(out, "priority", zone);
  for (int i = 0; p.GetInterestZone(i, zone); ++i) DescribeZone(out, "interest", zone);
  for (int i = 0; p.GetHiddenZone(i, zone); ++i) DescribeZone(out, "hidden", zone);
  for (int i = 0; i < p.GetAnimalFieldCount(); ++i) {
    const CAnimalField* f = p.GetAnimalFieldAt(i);
    out << "field " << f->GetName() << " " << f->GetType() << " [" << f->GetUnit() << "] "
        << f->GetDescription() << "\n";
  }
  if (const CEventOption* t = p.GetTrigger()) {
    out << "trigger " << t->GetEventName() << " " << t->GetRelativeZone() << " "
        << t->GetContinuesTimeThresh() << "\n";
  }
  out << "keys " << p.GetEventKeys().ToIniText().value_or("?") << "\n";
  const std::uint8_t* data = nullptr;
  int length = 0;
  if (p.GetBackground(data, length)) {
    // An order-dependent checksum instead of the bytes keeps a failure message readable. Bytes 0,
    // 7, 14 give 0, 7, then 7 * 31 + 14 = 231; unsigned arithmetic wraps on overflow, which is
    // well defined.
    unsigned sum = 0;
    for (int i = 0; i < length; ++i) sum = sum * 31 + data[i];
    out << "background " << length << " " << sum << "\n";
  }
  return out.str();
}

std::map<std::string, std::string> DumpPlatformTables(CAdoConnection& db,
                                                      const std::string& platform) {
  std::map<std::string, std::string> out;
  for (const char* table : {"PlatformSetting", "PlatformBackground", "ZoneSetting", "Ruler",
                            "AnimalField", "EventOption"}) {
    std::string sql = "SELECT * FROM \"" + std::string(table) + "\"";
    // The std::string makes this a comparison of text, not of pointers. Background rows are tied
    // to a platform by PlatformSettingID, so the name goes through a subquery; ?1 appears more
    // than once but is bound once, and an empty name lets all rows through.
    if (table == std::string("PlatformBackground")) {
      sql +=
          " WHERE ?1 = '' OR PlatformSettingID IN (SELECT PlatformSettingID FROM "
          "PlatformSetting WHERE PlatformName = ?1)";
    } else {
      sql += " WHERE ?1 = '' OR PlatformName = ?1";
    }
    // SQL promises no row order without ORDER BY, and the row number is part of the key, so two
    // dumps only line up when the order is fixed.
    CStatement s = db.Prepare(sql + " ORDER BY 1");
    s.BindText(1, platform);
    int row = 0;
    while (s.Next() == CStatement::Step::Row) {
      const TableDef* def = CDatabaseSchema::FindTable(DatabaseKind::User, table);
      auto put = [&](std::string_view column) {
        const int i = s.ColumnIndex(column);
        // Text is quoted and NULL is not, so a NULL differs from both an empty text and the text
        // NULL. A key looks like "Ruler.sx#0".
        out[std::string(table) + "." + std::string(column) + "#" + std::to_string(row)] =
            s.IsNull(i) ? std::string("NULL") : "'" + s.GetText(i) + "'";
      };
      put(def->idColumn);
      for (const ColumnDef& c : def->columns) put(c.name);
      ++row;
    }
    // Written for an empty table too, as "0", so a table that gains its first row or loses its
    // last changes this entry.
    out[std::string(table) + ".rows"] = std::to_string(row);
  }
  return out;
}

// The first loop finds values that changed or vanished, the second those that are new. A third
// animal field thus reports each of its columns, as its "#2" keys were not there before.
std::set<std::string> ChangedColumns(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
  std::set<std::string> changed;
  // A ".rows" key has no '#': find then answers npos and substr keeps the whole key.
  auto column = [](const std::string& key) { return key.substr(0, key.find('#')); };
  for (const auto& [key, value] : before) {
    auto it = after.find(key);
    if (it == after.end() || it->second != value) changed.insert(column(key));
  }
  for (const auto& [key, value] : after) {
    if (!before.count(key)) changed.insert(column(key));
  }
  return changed;
}

}  // namespace kestrova::test
