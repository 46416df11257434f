// A small arena for the metric tests: a 300 x 300 outline, a ruler giving
// 1 mm per pixel, and helpers that make samples and run a track live or as a
// recompute.
#pragma once

#include <string>
#include <vector>

#include "core/analysis/track_analyzer.h"
#include "core/model/event_log.h"
#include "core/model/grid_cell_shape.h"
#include "core/model/platform_setting.h"
#include "core/model/rect_shape.h"
#include "core/model/ruler.h"
#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"

namespace kestrova::testing {

inline TrackPoint Sample(float t, int x, int y, int half = 2, int area = 16,
                         float activity = 0.0f) {
  return TrackPoint::Make(t, activity, x, y, 0, x, y, x, y, 0, x - half, y - half, x + half,
                          y + half, area, 0);
}

inline TrackPoint SampleWithHead(float t, int x, int y, int hx, int hy) {
  return TrackPoint::Make(t, 0.0f, x, y, 0, hx, hy, x, y, 0, x - 2, y - 2, x + 2, y + 2, 16, 0);
}

inline CShapeRef Rect(const std::string& name, int left, int top, int right, int bottom) {
  CShapeRef zone(new CRectShape(RGB(255, 255, 0), left, top, right, bottom));
  zone->SetName(name);
  return zone;
}

struct Rig {
  CPlatformSetting platform;
  CTrackPointBuffer samples;
  CEventLog events;
  CTrackRecord track{"组1-动物 1"};

  explicit Rig(int frameRate = 10) {
    platform.SetOutline(Rect("平台", 0, 0, 300, 300));
    platform.SetRuler(CRulerRef(new CRuler(5, 205, 10)));  // 200 mm over 200 px
    platform.CalibrationValue = 200;
    track.FrameRate = frameRate;
  }

  // Cells of a rows x cols grid of the outline, row by row, as general zones.
  void AddGrid(int rows, int cols, int size = 300) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        CShapeRef cell(
            new CGridCellShape(c * size / cols, r * size / rows, size / cols, size / rows));
        cell->SetName("c" + std::to_string(r) + std::to_string(c));
        platform.AddGeneralZone(cell);
      }
    }
  }

  // Every sample appended and stepped as in a test; returns every event.
  std::vector<AnalysisEvent> RunLive(CTrackAnalyzer& analyzer,
                                     const std::vector<TrackPoint>& points, float duration) {
    std::vector<AnalysisEvent> all;
    analyzer.Reset(track, samples, events);
    for (const TrackPoint& p : points) {
      samples.Add(p);
      if (analyzer.ProcessNewPoint(track)) {
        all.insert(all.end(), analyzer.GetEvents().begin(), analyzer.GetEvents().end());
      }
    }
    track.TrackDuration = duration;
    analyzer.Finalize(track);
    return all;
  }

  void RunRecompute(CTrackAnalyzer& analyzer, const std::vector<TrackPoint>& points,
                    float duration) {
    samples.Clear();
    for (const TrackPoint& p : points) samples.Add(p);
    track.TrackDuration = duration;
    analyzer.Recompute(track);
  }
};

}  // namespace kestrova::testing
