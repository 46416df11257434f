// The rules every editing command of the workbench checks first, in order,
// stopping at the first that applies with a warning box: a video is open
// (drawing only), no experiment opened from a file is shown, no test has started
// since the program started, and the platform has no stored tracks. The
// time-segment commands check only that no test is running. Last, every other
// command is refused while the acquisition page runs a test, a replay or a batch.
#pragma once

#include <functional>
#include <string>

namespace kestrova {

class IPrompt;

enum class EditCommand {
  NewPlatform,
  LoadPlatform,
  DeletePlatform,
  DrawZone,
  SubdivideOutline,
  DeleteZone,
  AddAnimalField,
  DeleteAnimalField,
  AddTrigger,
  DeleteTrigger,
  AddTimeSegment,
  DeleteTimeSegment,
};

// The state the rules read; the page fills it from the context.
struct EditState {
  bool videoOpen = false;
  int experimentMode = 0;
  bool experimentStarted = false;
  bool testRunning = false;
  // Whether a stored track names the current platform; asked only when needed.
  std::function<bool()> platformUsed;
  // A test, a replay or a batch runs: checked after the four rules, so a
  // command none of them stops is refused too.
  bool acquisitionBusy = false;
};

class CEditRuleChecker {
 public:
  struct Refusal {
    std::string text;
    std::string caption;
  };

  // The refusal of the first rule that applies, or false when the command may go on.
  static bool FindRefusal(EditCommand command, const EditState& state, Refusal& refusal);
  // FindRefusal, showing the refusal as a warning; true when the command may go on.
  static bool Check(EditCommand command, const EditState& state, IPrompt& prompt);
};

}  // namespace kestrova
