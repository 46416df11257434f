/*
 * Formats events as text rows and inserts each at its place in time, remembering the index for the
 * view.
 */
#include "core/testrun/behaviour_list.h"

#include "core/platform/number_text.h"

namespace kestrova {

BehaviourRow CBehaviourList::MakeRow(int type, const std::string& text, float time, float value) {
  BehaviourRow row;
  row.kind = type == kManual ? "手动记录行为" : type == kZone ? "区域行为" : "探索行为";
  row.time = FormatFixed(time, 3);
  row.text = text;
  if (type != kZone) row.value = FormatFixed(value, 3);
  return row;
}

int CBehaviourList::Add(int type, const std::string& text, float time, float value) {
  BehaviourRow row = MakeRow(type, text, time, value);
  // The list compares the whole seconds of its time column with the event's time.
  std::size_t at = m_rows.size();
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    // With rows at 1.200 and 1.900, a new 1.500 goes last, since 1 > 1.5 is false for both; a row
    // at 3.100 would come after it.
    if (static_cast<float>(AtoI(m_rows[i].time)) > time) {
      at = i;
      break;
    }
  }
  m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  m_nLastAdded = static_cast<int>(at);
  return m_nLastAdded;
}

}  // namespace kestrova
