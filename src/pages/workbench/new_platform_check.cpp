#include "pages/workbench/new_platform_check.h"

namespace kestrova {

CNewPlatformCheck::CNewPlatformCheck(std::vector<std::string> storedNames, bool saveAs)
    : m_stored(std::move(storedNames)), m_saveAs(saveAs) {}

std::string CNewPlatformCheck::UpperAscii(std::string text) {
  // UTF-8 continuation and lead bytes are all >= 0x80, so only real letters change.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool CNewPlatformCheck::OnOK(const std::string& typed, IPrompt& prompt) {
  if (typed.empty()) {
    prompt.MessageBox("平台名称不能为空", "实验平台", MB_OK | MB_ICONWARNING);
    return false;
  }
  // Compared on copies: the name keeps the case it was typed in.
  const std::string upper = UpperAscii(typed);
  for (const std::string& stored : m_stored) {
    if (UpperAscii(stored) == upper) {
      prompt.MessageBox("平台名不能重复:平台" + typed + "已经存在!", "平台",
                        MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  m_name = typed;
  return true;
}

}  // namespace kestrova
