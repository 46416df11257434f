// The rules of the experiment commands New, Open, Save and Close over the
// application's shared objects (the context it is handed): what each refuses,
// what it stores in which order, the questions it asks and the modified flags.
// The main frame forwards its menu commands here; tests drive it with a
// scripted prompt.
//
// At most one experiment is made or opened per run: New and Open are offered
// only while the design page's item is disabled, and nothing disables it again.
// A save that fails keeps the modified flags and temp.kestrova and does not
// count as completed, so Close keeps the window open.
#pragma once

#include <functional>
#include <string>

namespace kestrova {

class CAppContext;
class IPrompt;

class CExperimentCommands {
 public:
  static constexpr const char* kFileFilter = "Kestrova File(*.kestrova)";
  static constexpr const char* kSaveDialogTitle = "请选择实验结果保存路径";
  static constexpr const char* kCloseQuestion = "是否退出 \"Kestrova   Ordelune\" ";
  static constexpr const char* kCloseDuringTestQuestion =
      "正在进行测试,退出前将结束本次测试并保存其数据,是否退出?";

  CExperimentCommands(CAppContext& context, IPrompt& prompt)
      : m_context(context), m_prompt(prompt) {}

  // Runs the progress animation of Open and Save (the frame's status bar);
  // nothing when unset.
  void SetProgressAnimation(std::function<void()> animation) {
    m_progressAnimation = std::move(animation);
  }

  // Whether New and Open are offered: the design page's item is disabled.
  bool CanCreateOrOpen() const;

  // A new experiment: its row, design and temp.kestrova; then the pages are
  // enabled. A row that cannot be made stops New with the pages disabled.
  bool OnNewExperiment();
  // An experiment file chosen by the user; the pages are enabled and told.
  // temp.kestrova opens as a new experiment (it was never saved).
  bool OnOpenExperiment();
  // False only when the save stopped for a missing name or platform or failed.
  bool OnSaveExperiment();
  // Asks the close question, then saves; true: the window may close. During
  // a test (or a batch) the question says so, with the test paused; going on
  // ends and stores the test before the save.
  bool OnClose();

  bool SaveCompleted() const { return m_bSaveCompleted; }

 private:
  bool StorePlatform();
  bool StoreTracks();
  bool WriteSavedFile(const std::string& path);
  bool SaveFailed();
  void Animate();
  void EnableFourPages();

  CAppContext& m_context;
  IPrompt& m_prompt;
  std::function<void()> m_progressAnimation;
  bool m_bSaveCompleted = true;
  bool m_bRecovered = false;
};

}  // namespace kestrova
