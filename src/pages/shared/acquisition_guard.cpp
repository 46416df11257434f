/*
 * Turns the caller's busy flag into a yes-or-no refusal; a null prompt drops only the warning box,
 * so the caller must still stop on true.
 */
#include "pages/shared/acquisition_guard.h"

#include "core/platform/prompt.h"

namespace kestrova {

std::string CAcquisitionGuard::RefusalText(const std::string& action) {
  return "正在采集分析数据,此时不能" + action;
}

bool CAcquisitionGuard::Refuses(bool busy, IPrompt* prompt, const std::string& action,
                                const std::string& caption) {
  if (!busy) return false;
  if (prompt != nullptr) prompt->MessageBox(RefusalText(action), caption, MB_OK | MB_ICONWARNING);
  return true;
}

}  // namespace kestrova
