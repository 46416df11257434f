// The result grid's metric columns, each stated once: the metric tree's option
// text, the column title and width, the record field it shows and how a stored
// "none" shows. The tree, the headers, the rows (whole track and per segment),
// the width estimate and the option bits kept in experiment files all read
// these tables, so a stored metric joins the results page as one row here.
//
// A row with a label is an option: bit i of the option bits is the i-th
// labelled row of its table. Experiment files keep those bits, so a new option
// goes after the last one, never between.
#pragma once

#include <array>
#include <cstddef>

#include "core/model/interest_area_results.h"
#include "core/model/zone_metrics.h"

namespace kestrova {

template <class Record>
struct ResultColumn {
  // How a stored value that means "none" shows.
  enum Missing { kAsStored, kZeroWhen, kEmptyWhen };

  const char* label = nullptr;  // the tree's option text; null: always shown
  const char* title = nullptr;  // row-1 title; null: an option without a column here
  int width = 0;
  int estimate = 0;               // what the filler rule counts for it (not the width)
  float Record::*real = nullptr;  // "%.2f"
  int Record::*count = nullptr;   // "%d", when real is null
  Missing missing = kAsStored;
  float sentinel = 0.0f;
  // With three-point detection an interest column shows the head's metric.
  const char* headTitle = nullptr;
  int headWidth = 0;
  float Record::*headReal = nullptr;
  int Record::*headCount = nullptr;
};

using ArenaColumn = ResultColumn<ZoneMetrics>;
using ZoneColumn = ResultColumn<ZoneMetrics>;
using InterestColumn = ResultColumn<InterestAreaResults>;

inline constexpr float kNoLongestVisit = -10000.0f;  // no visit closed
inline constexpr float kNoShortestVisit = 10000.0f;
inline constexpr float kNotYet = -1.0f;  // never left, never entered

// 总区域. The third option adds the manual keys' duration columns to the
// events group instead of a column here.
inline constexpr auto kArenaColumns = std::to_array<ArenaColumn>({
    {.title = "总路程(mm)", .width = 75, .estimate = 80, .real = &ZoneMetrics::Distance},
    {.title = "总时间(s)", .width = 75, .estimate = 80, .real = &ZoneMetrics::Duration},
    {.title = "平均速度(mm/s)", .width = 100, .estimate = 80, .real = &ZoneMetrics::Speed},
    {.title = "静止时间(s)", .width = 80, .estimate = 80, .real = &ZoneMetrics::Immobility},
    {.label = "最大速度",
     .title = "最大速度(mm/s)",
     .width = 120,
     .estimate = 120,
     .real = &ZoneMetrics::MaxSpeed},
    {.label = "静止时间百分比",
     .title = "静止时间比例(%)",
     .width = 120,
     .estimate = 120,
     .real = &ZoneMetrics::StillDurationRate},
    {.label = "手动持续时间"},
});

// One group per zone.
inline constexpr auto kZoneColumns = std::to_array<ZoneColumn>({
    {.title = "路程(mm)", .width = 70, .estimate = 80, .real = &ZoneMetrics::Distance},
    {.title = "持续时间(s)", .width = 80, .estimate = 80, .real = &ZoneMetrics::Duration},
    {.title = "平均速度(mm/s)", .width = 100, .estimate = 80, .real = &ZoneMetrics::Speed},
    {.title = "进入次数", .width = 75, .estimate = 80, .count = &ZoneMetrics::Visits},
    {.title = "潜伏期(s)", .width = 80, .estimate = 80, .real = &ZoneMetrics::Latency},
    {.title = "静止时间(s)", .width = 80, .estimate = 80, .real = &ZoneMetrics::Immobility},
    {.label = "路程百分比",
     .title = "路程比例(%)",
     .width = 130,
     .estimate = 120,
     .real = &ZoneMetrics::DistanceRate},
    {.label = "持续时间百分比",
     .title = "持续时间比例(%)",
     .width = 130,
     .estimate = 120,
     .real = &ZoneMetrics::DurationRate},
    {.label = "静止时间百分比",
     .title = "静止时间比例(%)",
     .width = 130,
     .estimate = 120,
     .real = &ZoneMetrics::StillDurationRate},
    {.label = "最长访问时间",
     .title = "最长访问时间(s)",
     .width = 130,
     .estimate = 120,
     .real = &ZoneMetrics::MaxVisitDuration,
     .missing = ZoneColumn::kZeroWhen,
     .sentinel = kNoLongestVisit},
    {.label = "最短访问时间",
     .title = "最短访问时间(s)",
     .width = 130,
     .estimate = 120,
     .real = &ZoneMetrics::MinVisitDuration,
     .missing = ZoneColumn::kZeroWhen,
     .sentinel = kNoShortestVisit},
    {.label = "首次离开时间",
     .title = "首次离开时间(s)",
     .width = 130,
     .estimate = 120,
     .real = &ZoneMetrics::FirstLeaveTime,
     .missing = ZoneColumn::kEmptyWhen,
     .sentinel = kNotYet},
    {.label = "首次进入前路程",
     .title = "首次进入前路程(mm)",
     .width = 130,
     .estimate = 120,
     .real = &ZoneMetrics::LatencyDistance,
     .missing = ZoneColumn::kEmptyWhen,
     .sentinel = kNotYet},
});

// One group per interest zone; no options.
inline constexpr auto kInterestColumns = std::to_array<InterestColumn>({
    {.title = "接触次数",
     .width = 80,
     .estimate = 90,
     .count = &InterestAreaResults::TouchTimes,
     .headTitle = "头部接触次数",
     .headWidth = 100,
     .headCount = &InterestAreaResults::HeadTouchTimes},
    {.title = "接触持续时间(s)",
     .width = 100,
     .estimate = 90,
     .real = &InterestAreaResults::TouchDuration,
     .headTitle = "头部接触时间(s)",
     .headWidth = 100,
     .headReal = &InterestAreaResults::HeadTouchDuration},
    {.title = "潜伏期(s)",
     .width = 80,
     .estimate = 90,
     .real = &InterestAreaResults::Latency,
     .headTitle = "潜伏期(s)",
     .headWidth = 80,
     .headReal = &InterestAreaResults::HeadLatency},
    {.title = "平均距离(mm)",
     .width = 85,
     .estimate = 90,
     .real = &InterestAreaResults::AverageDistance},
    {.title = "最大距离(mm)",
     .width = 85,
     .estimate = 90,
     .real = &InterestAreaResults::MaxDistance},
    {.title = "最小距离(mm)",
     .width = 85,
     .estimate = 90,
     .real = &InterestAreaResults::MinDistance},
    {.title = "接近时间(s)",
     .width = 80,
     .estimate = 90,
     .real = &InterestAreaResults::MovingTowordsTime},
    {.title = "爬上物体时间(s)",
     .width = 100,
     .estimate = 90,
     .real = &InterestAreaResults::OccupyDuration},
});

// The option bits a table offers: one per labelled row, in row order.
template <class Record, std::size_t N>
constexpr int OptionMask(const std::array<ResultColumn<Record>, N>& table) {
  int bits = 0, bit = 0;
  for (const ResultColumn<Record>& column : table)
    if (column.label != nullptr) bits |= 1 << bit++;
  return bits;
}

// The bit of the option with this label; 0 when there is none.
template <class Record, std::size_t N>
constexpr int OptionBit(const std::array<ResultColumn<Record>, N>& table, const char* label) {
  int bit = 0;
  for (const ResultColumn<Record>& column : table) {
    if (column.label == nullptr) continue;
    const char* a = column.label;
    const char* b = label;
    while (*a != '\0' && *a == *b) ++a, ++b;
    if (*a == *b) return 1 << bit;
    ++bit;
  }
  return 0;
}

}  // namespace kestrova
