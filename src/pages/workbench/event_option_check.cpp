/*
 * Checks the raw dialog input and stores it all or not at all. Each refusal shows one message and
 * returns false before any member is written, so the getters keep their earlier values.
 */
#include "pages/workbench/event_option_check.h"

#include "core/platform/text_codec.h"
#include "pages/workbench/time_segment_check.h"

namespace kestrova {

bool CEventOptionCheck::OnOK(const std::string& eventName, int selected,
                             const std::string& stayText, IPrompt& prompt) {
  // The fields are read (and the stay time range-checked) before the choice.
  const std::optional<int> stay = CTimeSegmentCheck::ReadInt(stayText);
  if (!stay) {
    prompt.MessageBox(kNotAnInteger, kAppCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (*stay < 0) {
    prompt.MessageBox("请输入一个介于 0 和 2147483647 之间的整数。", kAppCaption,
                      MB_OK | MB_ICONWARNING);
    return false;
  }
  // An empty zone list gives index -1, so it is refused here.
  if (selected < 0 || selected >= static_cast<int>(m_zones.size())) {
    prompt.MessageBox("请在下拉列表中选择关联区域", "事件属性", MB_OK | MB_ICONWARNING);
    return false;
  }
  m_eventName = CutToGbkBytes(eventName, kEventNameBytes);
  m_zone = m_zones[static_cast<std::size_t>(selected)];
  m_stay = *stay;
  return true;
}

}  // namespace kestrova
