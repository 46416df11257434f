// The time-segment dialog's values: a name (kept to 51 GBK bytes) and a start
// and end in whole seconds, typed as digits. Typing a start proposes an end one
// minute later. The end must follow the start (CNumberFieldRules). A duplicate
// name is the caller's test.
#pragma once

#include <optional>
#include <string>

#include "core/platform/prompt.h"

namespace kestrova {

inline constexpr std::size_t kSegmentNameBytes = 51;
// Shown, as the dialog data exchange does, for a field that is not a whole number.
inline constexpr const char* kNotAnInteger = "请输入一个整数。";

class CTimeSegmentCheck {
 public:
  CTimeSegmentCheck(std::string name = "segment", int start = 0, int end = 0)
      : m_name(std::move(name)), m_start(start), m_end(end) {}

  // The end shown after the start edit changed to startText: start + 60, or
  // nothing when the text is no whole number or the end would not fit an int.
  static std::optional<int> EndForStart(const std::string& startText);

  bool OnOK(const std::string& name, const std::string& startText, const std::string& endText,
            IPrompt& prompt);
  const std::string& GetName() const { return m_name; }
  int GetStart() const { return m_start; }
  int GetEnd() const { return m_end; }

  // Reads a digits-only field as an int; nullopt when empty, malformed or too big.
  static std::optional<int> ReadInt(const std::string& text);

 private:
  std::string m_name;
  int m_start;
  int m_end;
};

}  // namespace kestrova
