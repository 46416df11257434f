// The rows of the acquisition page's behaviour list: {kind, time, behaviour,
// duration} as the list shows them. A row goes before the first row whose
// time, taken as whole seconds, is greater than its own, so rows within one
// second keep the order they came in.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

struct BehaviourRow {
  std::string kind;  // "手动记录行为", "区域行为", "探索行为"
  std::string time;  // "%.3f"
  std::string text;
  std::string value;  // "%.3f", empty for a zone entry
};

class CBehaviourList {
 public:
  enum : int { kManual = 0, kZone = 1, kExploration = 2 };

  static BehaviourRow MakeRow(int type, const std::string& text, float time, float value);
  // Index of the row inserted.
  int Add(int type, const std::string& text, float time, float value);
  void Clear() {
    m_rows.clear();
    m_nLastAdded = -1;
  }
  // The row the last Add inserted, which the list scrolls into view; -1 after Clear.
  int GetLastAdded() const { return m_nLastAdded; }
  const std::vector<BehaviourRow>& GetRows() const { return m_rows; }
  int GetCount() const { return static_cast<int>(m_rows.size()); }

 private:
  std::vector<BehaviourRow> m_rows;
  int m_nLastAdded = -1;
};

}  // namespace kestrova
