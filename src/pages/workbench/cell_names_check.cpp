/*
 * Checks the names of an n x n grid of cells and keeps them once accepted. OnOK first brings the
 * names to the right length and number, then compares them, and only a set without clashes reaches
 * m_names.
 */
#include "pages/workbench/cell_names_check.h"

#include <algorithm>

#include "core/platform/number_text.h"
#include "core/platform/text_codec.h"
#include "pages/workbench/zone_info_check.h"

namespace kestrova {

CCellNamesCheck::CCellNamesCheck(int n, std::vector<std::string> platformZoneNames)
    : m_nSize(std::clamp(n, 2, 5)), m_platformNames(std::move(platformZoneNames)) {}

std::string CCellNamesCheck::Caption() const {
  switch (m_nSize) {
    case 2:
      return "十字分割平台轮廓图";
    case 3:
      return "九等分平台轮廓图";
    case 4:
      return "十六宫格";
    default:
      return "二十五宫格";
  }
}

std::vector<std::string> CCellNamesCheck::DefaultNames(int n) {
  // n is not clamped here, so pass a value such as Size(). For 3 the names run Zone1 to Zone9, for
  // 4 plain 1 to 16.
  if (n == 2) return {"LeftTop", "RightTop", "LeftBottom", "RightBottom"};
  std::vector<std::string> names;
  for (int i = 1; i <= n * n; ++i) names.push_back((n == 3 ? "Zone" : "") + FormatInt(i));
  return names;
}

bool CCellNamesCheck::OnOK(const std::vector<std::string>& names, IPrompt& prompt) {
  std::vector<std::string> cut;
  // Cut before comparing, since names that differ only past the limit become equal.
  for (const std::string& name : names) cut.push_back(CutToGbkBytes(name, kZoneNameBytes));
  // Missing names become empty ones, so two of them clash with each other.
  cut.resize(static_cast<std::size_t>(m_nSize * m_nSize));

  bool clash = false;
  for (std::size_t i = 0; i < cut.size() && !clash; ++i) {
    for (std::size_t j = i + 1; j < cut.size() && !clash; ++j) clash = cut[i] == cut[j];
    clash = clash || std::find(m_platformNames.begin(), m_platformNames.end(), cut[i]) !=
                         m_platformNames.end();
  }
  if (clash) {
    prompt.MessageBox("各区域命名不能重复", Caption(), MB_OK | MB_ICONWARNING);
    return false;
  }
  m_names = std::move(cut);
  return true;
}

}  // namespace kestrova
