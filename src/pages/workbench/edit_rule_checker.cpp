/*
 * Decides whether an editing command may run now, and with what words it is refused. TextsOf gives
 * a command a row of texts that also serves as its list of rules, FindRefusal walks that row
 * against the state and fills in the first refusal, and Check shows it in a box. Time-segment
 * commands bypass the table and depend on testRunning alone. Nothing is kept between calls.
 */
#include "pages/workbench/edit_rule_checker.h"

#include "core/platform/prompt.h"
#include "pages/shared/acquisition_guard.h"

namespace kestrova {

namespace {

constexpr int kOpenedExperiment = 2;

// One row of texts: empty means the command does not check that rule.
struct RuleTexts {
  // The texts stand in the order in which they are checked, and the rows below are filled by
  // position, so moving a member here would shift the messages.
  const char* video;
  const char* opened;
  const char* started;
  const char* used;
  const char* caption;
  // Rules 2 and 3 of the field and trigger commands carry a shorter caption.
  const char* lockedCaption;
};

RuleTexts TextsOf(EditCommand command) {
  switch (command) {
    case EditCommand::NewPlatform:
      return {"",     "打开实验时, 不能创建平台", "实验过程中, 不能创建新平台", "", "新建平台",
              nullptr};
    case EditCommand::LoadPlatform:
      return {"", "打开实验时, 不能加载平台", "实验过程中, 不能加载平台", "", "加载平台", nullptr};
    case EditCommand::DeletePlatform:
      // Rule 4 is a question of the delete itself.
      return {"",
              "正在打开保存的实验, 此时不能删除平台",
              "实验过程中, 不能删除平台",
              "",
              "删除平台",
              nullptr};
    case EditCommand::DrawZone:
      return {"请先打开视频",
              "打开实验时, 不能创建新图元",
              "实验过程中, 不能创建新图元",
              "该平台下已经保存了实验记录,不能创建新图元, 请先执行平台另存为操作",
              "创建新图元",
              nullptr};
    // Only the opened and used rules apply here; a started experiment does not stop a subdivision,
    // though a busy acquisition still does.
    case EditCommand::SubdivideOutline:
      return {"",           "打开实验时, 不能创建新图元",
              "",           "该平台下已经保存了实验记录,不能创建新图元,请先执行平台另存为操作",
              "创建新图元", nullptr};
    case EditCommand::DeleteZone:
      return {"",
              "打开实验时, 不能删除图元",
              "实验过程中, 不能删除图元",
              "该平台下已经保存了实验记录,删除图元将会破坏实验记录,请先执行平台另存为操作",
              "删除",
              nullptr};
    case EditCommand::AddAnimalField:
      return {"",
              "打开实验时, 不能添加动物属性",
              "实验过程中, 不能添加动物属性",
              "该平台下已经保存了实验记录,请先执行平台另存为操作",
              "添加动物属性",
              "动物属性"};
    case EditCommand::DeleteAnimalField:
      return {"",
              "打开实验时, 不能删除动物属性",
              "实验过程中, 不能删除动物属性",
              "该平台下已经保存了实验记录,请先执行平台另存为操作",
              "删除动物属性",
              "动物属性"};
    case EditCommand::AddTrigger:
      return {"",
              "打开实验时, 不能添加触发器",
              "实验过程中, 不能添加触发器",
              "该平台下已经保存了实验记录,请先执行平台另存为操作",
              "添加触发器",
              "触发器"};
    case EditCommand::DeleteTrigger:
      return {"",
              "打开实验时, 不能删除触发器",
              "实验过程中, 不能删除触发器",
              "该平台下已经保存了实验记录,请先执行平台另存为操作",
              "删除触发器",
              "触发器"};
    // FindRefusal answers these two before it reaches the table, so they have no row of their own.
    case EditCommand::AddTimeSegment:
    case EditCommand::DeleteTimeSegment:
      break;
  }
  return {"", "", "", "", "", nullptr};
}

// What the busy refusal says the command cannot do.
const char* BusyActionOf(EditCommand command) {
  switch (command) {
    case EditCommand::NewPlatform:
      return "创建平台";
    case EditCommand::LoadPlatform:
      return "加载平台";
    case EditCommand::DeletePlatform:
      return "删除平台";
    case EditCommand::DrawZone:
    case EditCommand::SubdivideOutline:
      return "创建新图元";
    case EditCommand::DeleteZone:
      return "删除图元";
    case EditCommand::AddAnimalField:
      return "添加动物属性";
    case EditCommand::DeleteAnimalField:
      return "删除动物属性";
    case EditCommand::AddTrigger:
      return "添加触发器";
    case EditCommand::DeleteTrigger:
      return "删除触发器";
    case EditCommand::AddTimeSegment:
    case EditCommand::DeleteTimeSegment:
      break;
  }
  return "";
}

}  // namespace

// On false the refusal is left untouched, so callers must read it only after true.
bool CEditRuleChecker::FindRefusal(EditCommand command, const EditState& state, Refusal& refusal) {
  if (command == EditCommand::AddTimeSegment || command == EditCommand::DeleteTimeSegment) {
    if (!state.testRunning) return false;
    const bool add = command == EditCommand::AddTimeSegment;
    refusal.text =
        add ? "正在采集分析数据,此时不能添加时间分段" : "正在采集分析数据,此时不能删除时间分段";
    refusal.caption = add ? "添加时间分段" : "删除时间分段";
    return true;
  }
  const RuleTexts t = TextsOf(command);
  // Null means that the opened and started rules use the ordinary caption too.
  const std::string lockedCaption = t.lockedCaption ? t.lockedCaption : t.caption;
  auto refuse = [&](const char* text, const std::string& caption) {
    refusal.text = text;
    refusal.caption = caption;
    return true;
  };
  // The first character of an empty text is 0, so *t.video is then false and the rule is skipped.
  if (*t.video && !state.videoOpen) return refuse(t.video, t.caption);
  // For AddTrigger with experimentMode 2 and a test started, this rule wins: its text appears
  // under 触发器, and neither the started text nor platformUsed is reached.
  if (*t.opened && state.experimentMode == kOpenedExperiment)
    return refuse(t.opened, lockedCaption);
  if (*t.started && state.experimentStarted) return refuse(t.started, lockedCaption);
  // An unset platformUsed counts as not used; it is tested first because calling an empty
  // std::function throws.
  if (*t.used && state.platformUsed && state.platformUsed()) return refuse(t.used, t.caption);
  // Has no text in the table to switch it off, so it applies to every command that gets this far.
  if (state.acquisitionBusy) {
    refusal.text = CAcquisitionGuard::RefusalText(BusyActionOf(command));
    refusal.caption = t.caption;
    return true;
  }
  return false;
}

bool CEditRuleChecker::Check(EditCommand command, const EditState& state, IPrompt& prompt) {
  Refusal refusal;
  if (!FindRefusal(command, state, refusal)) return true;
  prompt.MessageBox(refusal.text, refusal.caption, MB_OK | MB_ICONWARNING);
  return false;
}

}  // namespace kestrova
