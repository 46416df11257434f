/*
 * Turns the typed texts of a time segment into stored values, all or nothing: both numbers must
 * parse, then pass the order rule, and only then are the members written, so a refusal keeps the
 * earlier values.
 */
#include "pages/workbench/time_segment_check.h"

#include <climits>

#include "core/platform/number_text.h"
#include "core/platform/text_codec.h"
#include "pages/workbench/number_field_rules.h"

namespace kestrova {

std::optional<int> CTimeSegmentCheck::ReadInt(const std::string& text) {
  const std::optional<long long> v = ParseInt(text);
  if (!v || *v < INT_MIN || *v > INT_MAX) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<int> CTimeSegmentCheck::EndForStart(const std::string& startText) {
  const std::optional<int> start = ReadInt(startText);
  // The limit is tested before the addition, because signed overflow is undefined: 2147483587
  // still gives 2147483647, while 2147483588 gives nothing.
  if (!start || *start > INT_MAX - 60) return std::nullopt;
  return *start + 60;
}

bool CTimeSegmentCheck::OnOK(const std::string& name, const std::string& startText,
                             const std::string& endText, IPrompt& prompt) {
  const std::optional<int> start = ReadInt(startText);
  // The end is read only after a good start, so two bad fields still give one message.
  const std::optional<int> end = start ? ReadInt(endText) : std::nullopt;
  if (!start || !end) {
    prompt.MessageBox(kNotAnInteger, kAppCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  // A segment that ends before it starts gives a row of zeros.
  if (std::string refused = CNumberFieldRules::CheckTimeSegment(*start, *end); !refused.empty()) {
    prompt.MessageBox(refused, "添加时间分段", MB_OK | MB_ICONWARNING);
    return false;
  }
  m_name = CutToGbkBytes(name, kSegmentNameBytes);
  m_start = *start;
  m_end = *end;
  return true;
}

}  // namespace kestrova
