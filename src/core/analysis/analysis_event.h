// AnalysisEvent: one event of the live step, 64 bytes: a zone entry (type 1)
// or an interest-zone contact, head contact or trigger firing (type 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/model/fixed_text.h"

namespace kestrova {

struct AnalysisEvent {
  static constexpr std::size_t kTextSize = 52;  // at most 51 bytes and a NUL
  enum : std::int32_t { kZoneEntry = 1, kContact = 2 };

  std::int32_t type = 0;
  char text[kTextSize] = {};
  float time = 0.0f;   // seconds on the test clock
  float value = 0.0f;  // contact duration, trigger held time, 0 for an entry

  static AnalysisEvent Make(std::int32_t type, std::string_view text, float time, float value) {
    AnalysisEvent e;
    e.type = type;
    CopyToFixedField(e.text, kTextSize, text);
    e.time = time;
    e.value = value;
    return e;
  }
  std::string GetText() const { return ReadFixedField(text, kTextSize); }
};

static_assert(sizeof(AnalysisEvent) == 64);

}  // namespace kestrova
