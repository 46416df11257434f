// The application: start-up (one instance, the shared drawing objects, the
// log-in, the shared objects on the user's database, the notice of an unsaved
// experiment, the main window) and exit, which deletes everything in its fixed
// order. The shared objects live in the context it is handed. Everything runs
// on the user-interface thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/single_instance_lock.h"
#include "core/storage/ado_connection.h"
#include "pages/shared/app_context.h"

namespace kestrova {

class CMainFrame;
class IPrompt;

class CKestrovaApp {
 public:
  static constexpr const char* kSecondInstance = "本程序的另外一个实例正在运行...";
  static constexpr const char* kTempNotice =
      "提示:上次试验由于未知原因未正确保存,临时文件temp.kestrova中保存了该试验信息,"
      "您可以加载它以继续上次未完成的试验";

  CKestrovaApp();
  ~CKestrovaApp();

  // The whole run inside an existing QApplication; the process's exit code.
  int Run();

  // Start-up; false: end now with exitCode.
  bool InitInstance(int& exitCode);
  // Exit: the shared drawing objects, then every shared object in order.
  int ExitInstance();

  // What comes before the log-in dialog: the shared drawing objects and, on
  // first start, the program's own database.
  static void PrepareLogIn(CAppContext& context, IPrompt& prompt);
  // Makes the shared objects of a logged-in user in context, in start-up's
  // order. Takes the connection the log-in opened, or opens the path itself.
  static void CreateSharedObjects(CAppContext& context, IPrompt& prompt,
                                  const std::string& userName,
                                  const std::filesystem::path& databasePath,
                                  std::unique_ptr<CAdoConnection> connection = nullptr);
  // The notice when temp.kestrova is left in the user's folder; true if shown.
  static bool CheckTempExperimentFile(IPrompt& prompt, const std::filesystem::path& userFolder);

  CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
  IPrompt& GetPrompt() const { return *m_pPrompt; }

 private:
  // Torn down from the bottom: the main window before the shared objects it
  // uses, and those (the connection shows its errors) before the prompt.
  std::unique_ptr<IPrompt> m_pPrompt;
  CAppContext m_context;
  CSingleInstanceLock m_lock;
  std::unique_ptr<CMainFrame> m_pMainFrame;
};

// Start-up, the main loop and exit.
int RunKestrova(int argc, char** argv);

}  // namespace kestrova
