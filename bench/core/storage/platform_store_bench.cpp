// Saving and loading a whole platform through the platform store: 40 stored
// zones (a 5 x 5 subdivided outline, start and end zones, polygons, rings,
// ellipses, priority, interest and hidden zones), two attribute fields, a
// trigger, the key table and a 640 x 480 static background. Every save is one
// transaction synced to disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_database.h"
#include "core/model/ellipse_shape.h"
#include "core/model/platform_setting.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_shape.h"
#include "core/model/shape_grid.h"
#include "core/storage/ado_connection.h"
#include "core/storage/platform_store.h"

namespace kestrova {
namespace {

// Puts the raw shape into a CShapeRef at once and returns that, so callers can pass a new
// expression directly.
CShapeRef Zone(CShape* shape, const std::string& name, int role) {
  CShapeRef zone(shape);
  zone->SetName(name);
  zone->SetRole(role);
  return zone;
}

// Builds the same platform on every call apart from its name. It aborts if the zone count is off,
// because the timings would then describe another amount of work.
std::unique_ptr<CPlatformSetting> MakePlatform(const std::string& name) {
  auto p = std::make_unique<CPlatformSetting>();
  p->SetName(name);
  p->Arithmetic = 1;
  CShapeRef outline = Zone(new CRectShape(0xFF, 10, 10, 630, 470), "外框", 0);
  std::vector<std::string> cells;
  for (int i = 0; i < 25; ++i) cells.push_back("格" + std::to_string(i));
  outline->SetGrid(5, 5, cells);
  p->SetOutline(outline);
  CShapeGrid grid(5, 5, outline);
  // Adds the 25 cells as general zones; index 7 becomes GetCell(1, 2). They are not counted in n,
  // as they are made again from the outline's grid on loading.
  for (int i = 0; i < grid.GetCellCount(); ++i) p->AddGeneralZone(grid.GetCell(i / 5, i % 5));
  p->SetStartZone(Zone(new CRectShape(1, 20, 20, 60, 60), "起点", 2));
  p->SetEndZone(Zone(new CEllipseShape(2, 500, 400, 560, 450), "终点", 3));
  const float angles[4] = {0.1f, 1.7f, 3.2f, 4.8f};
  // n counts the zones expected in the store, starting with the outline, the start zone and the
  // end zone.
  int n = 3;
  // Makes 30 zones, bringing n from 3 to 33: ten polygons, ten rings and ten ellipses in turn.
  for (int i = 0; n < 33; ++i, ++n) {
    // The zones stand in three rows of ten, 60 pixels apart across and 120 down: i = 13 gives x =
    // 200 and y = 180.
    const int x = 20 + (i % 10) * 60;
    const int y = 60 + (i / 10) * 120;
    const std::string name = "区域" + std::to_string(i);
    if (i % 3 == 0) {
      std::vector<POINT> vertices;
      // The remainders keep every vertex less than 50 pixels from (x, y), so neighbouring zones do
      // not overlap: k = 5 gives the offset (35, 15).
      for (int k = 0; k < 12; ++k) vertices.push_back({x + (k * 7) % 50, y + (k * 13) % 50});
      p->AddGeneralZone(Zone(new CPolygonShape(3, vertices), name, 1));
    } else if (i % 3 == 1) {
      p->AddGeneralZone(
          Zone(new CRingShape(4, x + 10, y + 10, x + 40, y + 40, x, y, x + 50, y + 50, angles),
               name, 1));
    } else {
      p->AddGeneralZone(Zone(new CEllipseShape(5, x, y, x + 50, y + 50), name, 1));
    }
  }
  // Three priority zones raise n from 33 to 36.
  for (int i = 0; i < 3; ++i, ++n) {
    p->AddPriorityZone(Zone(new CRectShape(6, 100 + i * 20, 300, 110 + i * 20, 310),
                            "优先" + std::to_string(i), 4));
  }
  for (int i = 0; i < 2; ++i, ++n) {
    p->AddInterestZone(Zone(new CEllipseShape(7, 300 + i * 40, 50, 330 + i * 40, 80),
                            "兴趣" + std::to_string(i), 5));
    p->AddHiddenZone(Zone(new CRectShape(8, 400 + i * 40, 420, 420 + i * 40, 440),
                          "隐藏" + std::to_string(i), 6));
    // Each pass adds two zones, an interest and a hidden one, so n is raised here as well as in
    // the loop header and ends at 40.
    ++n;
  }
  if (n != 40 || CPlatformStore::StoredZones(*p).size() != 40) std::abort();
  p->AddAnimalField("weight", 0, "g", "体重");
  p->AddAnimalField("sex", 1, "", "性别");
  p->SetTrigger(std::make_unique<CEventOption>("到达", "优先0", 10));
  for (char c = 'A'; c <= 'J'; ++c) p->GetEventKeys().SetKey(1, c, "行为", "说明");
  // Filled with fixed pseudo-random bytes, so every build gets the same picture and it is not one
  // uniform colour.
  std::vector<std::uint8_t> picture(640 * 480 * 3);
  unsigned x = 12345;
  for (auto& b : picture) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  p->SetBackground(picture.data(), static_cast<int>(picture.size()));
  return p;
}

// Adds a store and one saved platform to the database. The base is constructed first, so db is
// open when the store is made, and a failed first save aborts.
struct Place : BenchDatabase {
  Place() {
    store = std::make_unique<CPlatformStore>(*db);
    platform = MakePlatform("平台");
    if (!store->SaveNewPlatform(*platform)) std::abort();
  }
  std::unique_ptr<CPlatformStore> store;
  std::unique_ptr<CPlatformSetting> platform;
};

// Built on first use and shared by the benchmarks below, so the platform is already stored
// whichever of them runs first.
Place& ThePlace() {
  static Place place;
  return place;
}

// Whether the stored platform of the name reads back like the one made: its
// zones (the 25 cells made again), fields, trigger and background.
bool ReadsBackWhole(CPlatformStore& store, const std::string& name) {
  const auto loaded = store.LoadPlatform(name);
  const std::uint8_t* data = nullptr;
  int length = 0;
  // The null test must come first, and GetBackground must run before length is compared, since it
  // fills it in. 55 general zones are the 25 grid cells plus the 30 mixed zones.
  return loaded != nullptr && loaded->GetGeneralZoneCount() == 55 &&
         loaded->GetPriorityZoneCount() == 3 && loaded->GetInterestZoneCount() == 2 &&
         loaded->GetHiddenZoneCount() == 2 && loaded->GetAnimalFieldCount() == 2 &&
         loaded->GetTrigger() != nullptr && loaded->GetBackground(data, length) &&
         length == 640 * 480 * 3;
}

void BM_LoadPlatform(benchmark::State& state) {
  Place& place = ThePlace();
  if (!ReadsBackWhole(*place.store, "平台")) {
    state.SkipWithError("the platform does not read back whole");
    return;
  }
  // The returned platform is a temporary, so destroying it is part of each measured pass.
  for (auto _ : state) benchmark::DoNotOptimize(place.store->LoadPlatform("平台"));
}
BENCHMARK(BM_LoadPlatform)->Unit(benchmark::kMillisecond);

void BM_SaveNewPlatform(benchmark::State& state) {
  Place& place = ThePlace();
  auto platform = MakePlatform("新平台");
  // Saves, reads back and deletes once, in that order, so the name is free again when the timed
  // loop makes its first save.
  if (!place.store->SaveNewPlatform(*platform) || !ReadsBackWhole(*place.store, "新平台") ||
      !place.store->DeletePlatform("新平台")) {
    state.SkipWithError("the new platform is not stored whole");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(place.store->SaveNewPlatform(*platform));
    // The delete is untimed and frees the name, so each pass saves a platform that is new to the
    // store.
    state.PauseTiming();
    benchmark::DoNotOptimize(place.store->DeletePlatform("新平台"));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveNewPlatform)->Unit(benchmark::kMillisecond);

// Every group at once: the row, the picture, the ruler, all zone rows replaced,
// the fields and the trigger.
void BM_UpdatePlatformEverything(benchmark::State& state) {
  Place& place = ThePlace();
  // The mask sets the low fifteen bits, which asks for all the groups at once. The platform stored
  // by Place is written over itself, so the read-back expects unchanged counts.
  if (!place.store->UpdatePlatform(*place.platform, 0x7FFF) ||
      !ReadsBackWhole(*place.store, "平台")) {
    state.SkipWithError("the updated platform does not read back whole");
    return;
  }
  for (auto _ : state) {
    // The object does not change between passes, so each one writes the same content and the
    // database needs no clean-up.
    benchmark::DoNotOptimize(place.store->UpdatePlatform(*place.platform, 0x7FFF));
  }
}
BENCHMARK(BM_UpdatePlatformEverything)->Unit(benchmark::kMillisecond);

// The common small save: a zone moved (every zone text rewritten in place).
void BM_UpdatePlatformZoneShapes(benchmark::State& state) {
  Place& place = ThePlace();
  // Even this partial save is checked against the whole platform, so a loss in the groups that
  // were not asked for would also skip the benchmark.
  if (!place.store->UpdatePlatform(*place.platform, PLATFORM_DIRTY_ZONE_SHAPES) ||
      !ReadsBackWhole(*place.store, "平台")) {
    state.SkipWithError("the updated zones do not read back whole");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        place.store->UpdatePlatform(*place.platform, PLATFORM_DIRTY_ZONE_SHAPES));
  }
}
BENCHMARK(BM_UpdatePlatformZoneShapes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
