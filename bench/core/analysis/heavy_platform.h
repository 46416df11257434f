// The heavy arena of the benchmarks: a 640 x 480 frame, a rectangular outline
// cut into a 5 x 5 grid, 5 elliptic priority zones, 10 polygon interest zones
// and a trigger on one of them; and a 45,000-sample track (30 min at 25 fps)
// of a rodent-sized box wandering over zone borders.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/model/ellipse_shape.h"
#include "core/model/event_option.h"
#include "core/model/grid_cell_shape.h"
#include "core/model/platform_setting.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/track_point_buffer.h"

namespace kestrova::bench {

inline std::unique_ptr<CPlatformSetting> MakeHeavyPlatform() {
  auto p = std::make_unique<CPlatformSetting>();
  CShapeRef outline(new CRectShape(RGB(255, 255, 0), 20, 20, 620, 460));
  outline->SetName("平台");
  p->SetOutline(outline);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      CShapeRef cell(new CGridCellShape(20 + c * 120, 20 + r * 88, 120, 88));
      cell->SetName("格" + std::to_string(r * 5 + c));
      p->AddGeneralZone(cell);
    }
  }
  for (int i = 0; i < 5; ++i) {
    const int cx = 80 + i * 120, cy = 100 + (i % 2) * 240;
    CShapeRef e(new CEllipseShape(RGB(0, 0, 255), cx - 40, cy - 30, cx + 40, cy + 30));
    e->SetName("优先" + std::to_string(i));
    p->AddPriorityZone(e);
  }
  for (int i = 0; i < 10; ++i) {
    const double cx = 70 + (i % 5) * 120, cy = 150 + (i / 5) * 180;
    std::vector<POINT> v;
    for (int k = 0; k < 12; ++k) {
      const double a = k * 3.14159265358979 / 6.0;
      const double rad = (k % 2 ? 28.0 : 40.0);
      v.push_back(POINT{static_cast<int>(cx + rad * std::cos(a)),
                        static_cast<int>(cy + rad * std::sin(a))});
    }
    CShapeRef poly(new CPolygonShape(RGB(0, 255, 0), v));
    poly->SetName("兴趣" + std::to_string(i));
    poly->SetClosed(true);
    p->AddInterestZone(poly);
  }
  // Watched on every live step; the stay is never long enough to fire.
  p->SetTrigger(std::make_unique<CEventOption>("触发", "兴趣3", 100000));
  p->TrackPosition = 1;
  p->StruggleUsage = 1;
  return p;
}

// A wandering box of about 30 x 20 px; distinct positions every few samples.
inline void FillTrack(CTrackPointBuffer& buffer, int count = 45000, unsigned seed = 5) {
  std::mt19937 random(seed);
  std::normal_distribution<double> turn(0.0, 0.35);
  std::uniform_real_distribution<double> speed(0.0, 9.0), activity(0.0, 1.0);
  double x = 320, y = 240, heading = 0.3;
  buffer.Clear();
  for (int i = 0; i < count; ++i) {
    heading += turn(random);
    const double v = (i / 200) % 5 == 0 ? 0.3 : speed(random);
    x += v * std::cos(heading);
    y += v * std::sin(heading);
    if (x < 30 || x > 610) heading = 3.14159265358979 - heading;
    if (y < 30 || y > 450) heading = -heading;
    x = std::clamp(x, 30.0, 610.0);
    y = std::clamp(y, 30.0, 450.0);
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    const int hx = cx + static_cast<int>(12 * std::cos(heading)),
              hy = cy + static_cast<int>(12 * std::sin(heading));
    buffer.Add(TrackPoint::Make(static_cast<float>(i) / 25.0f, static_cast<float>(activity(random)),
                                cx, cy, 0, hx, hy, 2 * cx - hx, 2 * cy - hy, 0, cx - 15, cy - 10,
                                cx + 15, cy + 10, 480, 0));
  }
}

}  // namespace kestrova::bench
