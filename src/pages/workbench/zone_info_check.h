// The zone naming dialog's check: a name is required; it is kept to the 51 GBK
// bytes a zone name may hold (cut between characters), so the caller's duplicate
// test sees the name that will be stored. The role rules are the caller's.
#pragma once

#include <array>
#include <string>

#include "core/platform/prompt.h"

namespace kestrova {

inline constexpr std::size_t kZoneNameBytes = 51;

// Labels of roles 0 to 6, in the order of the dialog's radio buttons.
inline constexpr std::array<const char*, 7> kZoneRoleLabels = {
    "平台轮廓图",       "一般跟踪记录区域", "跟踪记录开始区域", "跟踪记录结束区域",
    "跟踪记录优先区域", "兴趣区域",         "隐藏区域"};

class CZoneInfoCheck {
 public:
  bool OnOK(const std::string& name, int role, IPrompt& prompt);
  const std::string& GetName() const { return m_name; }
  int GetRole() const { return m_role; }

 private:
  std::string m_name;
  int m_role = 0;
};

}  // namespace kestrova
