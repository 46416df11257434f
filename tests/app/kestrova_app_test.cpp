/*
 * Tests the start and end of the program and what it holds in between. The in-process tests fill a
 * CAppContext through CKestrovaApp or the drawing-object helpers, then tear it down and compare
 * what was reported or left behind. The single-instance test launches the built executable in a
 * temporary home and watches it from outside, through its lock file, exit status and stderr. The
 * message box test builds widgets, so a QApplication must exist before it runs.
 */
#include "app/kestrova_app.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/experiment_commands.h"
#include "app/qt_prompt.h"
#include "app/shared_gdi_objects.h"
#include "app/single_instance_lock.h"
#include "core/acquisition/quorvex.h"
#include "core/model/platform_setting.h"
#include "core/platform/data_root.h"
#include "core/platform/scripted_prompt.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment.h"
#include "pages/accounts/program_database.h"
#include "pages/shared/app_context.h"
#include "support/test_env.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Wipes the user's folder first, so each call starts from an empty one whatever an earlier run
// left; the data root must therefore be one that tests may erase. The user names both folder and
// file: "exit-order" gives Database/exit-order/exit-order.mdb. A failed creation is recorded, yet
// the path is still returned.
fs::path MakeUserDatabase(IPrompt& prompt, const std::string& user) {
  const fs::path folder = GetDataRoot() / "Database" / user;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path db = folder / (user + ".mdb");
  EXPECT_TRUE(
      CAdoConnection::CreateDatabase(prompt, db, GetDatabasePassword(), DatabaseKind::User));
  return db;
}

// Returns the names in the order Reset reports them, empty when nothing was left to delete. The
// lambda refers to a local vector, so Reset must not keep it past the call.
std::vector<std::string> ResetAndRecord(CAppContext& context) {
  std::vector<std::string> order;
  context.Reset([&order](const char* name) { order.emplace_back(name); });
  return order;
}

TEST(KestrovaApp, ExitDeletesTheSharedObjectsInItsOrderAndSkipsWhatNeverExisted) {
  CScriptedPrompt prompt;
  CAppContext context;
  const fs::path db = MakeUserDatabase(prompt, "exit-order");
  CKestrovaApp::CreateSharedObjects(context, prompt, "exit-order", db);
  EXPECT_EQ(context.m_strUserFolder, db.parent_path().string());
  CExperimentCommands commands(context, prompt);
  // The new experiment supplies m_pExperiment, m_pExperimentFile and m_pExperimentDesign; the next
  // two members are set by hand. Together these five are what CreateSharedObjects alone leaves
  // null, so without them the full order could not be seen.
  ASSERT_TRUE(commands.OnNewExperiment());
  context.m_pPlatformSetting = std::make_unique<CPlatformSetting>();
  context.m_pQuorvex = std::make_unique<CQuorvex>();

  // Without Reset the compiler tears the members down in the reverse of their
  // declaration, and later members lie at higher addresses: exit's order must
  // run from the last declared to the first.
  const std::map<std::string, const void*> members = {
      {"m_pPlatformSetting", &context.m_pPlatformSetting},
      {"m_pExperiment", &context.m_pExperiment},
      {"m_pEventLog", &context.m_pEventLog},
      {"m_pTrackPointBuffer", &context.m_pTrackPointBuffer},
      {"m_pExperimentFile", &context.m_pExperimentFile},
      {"m_pExperimentDesign", &context.m_pExperimentDesign},
      {"m_pVideoCamera", &context.m_pVideoCamera},
      {"m_pQuorvex", &context.m_pQuorvex},
      {"m_pAdoConnection", &context.m_pAdoConnection},
      {"m_pExperimentTable", &context.m_pExperimentTable},
      {"m_pTrackManager", &context.m_pTrackManager},
      {"m_pPlatformStore", &context.m_pPlatformStore}};

  // Each object is null at the moment the next one goes: the order is real.
  std::vector<std::string> order;
  context.Reset([&order, &context](const char* name) {
    order.emplace_back(name);
    // The name is appended before this test, so size 1 marks the first call. The store is already
    // null by then, which shows that the callback runs after the deletion and not before it.
    if (order.size() == 1) {
      EXPECT_FALSE(context.m_pPlatformStore);
      EXPECT_TRUE(context.m_pAdoConnection);  // the store went while its connection lived
    }
    // The event log must outlive the connection: its own name comes six places later in the list.
    if (std::string(name) == "m_pAdoConnection") {
      EXPECT_TRUE(context.m_pEventLog);
    }
  });
  const std::vector<std::string> full = {
      "m_pPlatformStore",    "m_pTrackManager", "m_pExperimentTable",  "m_pAdoConnection",
      "m_pQuorvex",          "m_pVideoCamera",  "m_pExperimentDesign", "m_pExperimentFile",
      "m_pTrackPointBuffer", "m_pEventLog",     "m_pExperiment",       "m_pPlatformSetting"};
  EXPECT_EQ(order, full);
  // Stops here on a short or long list, before the loop looks names up with at(), which throws for
  // a name that is not in the map.
  ASSERT_EQ(order.size(), members.size());
  // Each name is compared with the one before it: i = 1 wants m_pPlatformStore at a higher address
  // than m_pTrackManager. A member moved in the class without moving it in Reset fails here.
  // std::greater gives pointers a total order, which the plain operator does not promise.
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_TRUE(std::greater<const void*>()(members.at(order[i - 1]), members.at(order[i])))
        << order[i - 1] << " is declared before " << order[i];
  // A second Reset finds the members null and reports none, and the context can be filled again
  // afterwards.
  EXPECT_TRUE(ResetAndRecord(context).empty());

  // Without an experiment or detector the rest keeps its order.
  CKestrovaApp::CreateSharedObjects(context, prompt, "exit-order", db);
  const std::vector<std::string> shared = {
      "m_pPlatformStore", "m_pTrackManager",     "m_pExperimentTable", "m_pAdoConnection",
      "m_pVideoCamera",   "m_pTrackPointBuffer", "m_pEventLog"};
  EXPECT_EQ(ResetAndRecord(context), shared);
}

TEST(KestrovaApp, TheTempFileNoticeShowsWhileTheFileIsThereAndOpensNothing) {
  CScriptedPrompt prompt;
  test::TempDir folder;
  EXPECT_FALSE(CKestrovaApp::CheckTempExperimentFile(prompt, folder.path()));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the check looks for it.
  std::ofstream(folder.path() / "temp.kestrova") << "[Experiment]\r\nKey=3\r\n";
  for (int start = 0; start < 2; ++start)
    EXPECT_TRUE(CKestrovaApp::CheckTempExperimentFile(prompt, folder.path()));
  // Three calls but two boxes: the one on the empty folder showed nothing, and the second start
  // repeats the notice because the first left the file in place.
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[0].text, CKestrovaApp::kTempNotice);
  EXPECT_EQ(prompt.shown[0].caption, "Kestrova");
  EXPECT_TRUE(fs::exists(folder.path() / "temp.kestrova"));
}

TEST(KestrovaApp, SharedDrawingObjectsHoldEveryPictureAtItsSize) {
  CAppContext context;
  CreateSharedGdiObjects(context);
  // The loop walks the specs themselves and would not notice an entry dropped from them; the fixed
  // count does.
  ASSERT_EQ(context.m_buttonPictures.size(), 47u);
  for (const ButtonPictureSpec& spec : ButtonPictureSpecs()) {
    const QPixmap* picture = context.ButtonPicture(spec.resource);
    ASSERT_NE(picture, nullptr) << spec.resource;
    EXPECT_EQ(picture->size(), spec.size) << spec.resource;
  }
  // An unknown resource gives null, not an empty picture, so a caller has to check before using
  // it.
  EXPECT_EQ(context.ButtonPicture(999), nullptr);
  EXPECT_EQ(context.m_fontTitle->pixelSize(), 24);
  EXPECT_EQ(context.m_fontTitle->families().first(), QStringLiteral("Arial "));
  EXPECT_EQ(context.m_hbrBlue->color(), QColor(139, 166, 255));
  EXPECT_EQ(context.m_hbrAmber->color(), QColor(238, 186, 45));
  DeleteSharedGdiObjects(context);
  EXPECT_FALSE(context.m_fontTitle);
  EXPECT_TRUE(context.m_buttonPictures.empty());
}

// The real program in a data root of its own, unattended boxes on stderr.
class SingleInstanceTest : public ::testing::Test {
 protected:
  // Home and runtime folder both point into the temporary folder, keeping the child's data and
  // lock apart from those of a real session. Leak detection is off because a leak report would
  // change the exit code, which the test expects to be 0.
  void SetUp() override {
    env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTROVA_HOME", QString::fromStdString(home.path().string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KESTROVA_PROMPT_ECHO", "1");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
  }
  // Also runs after a failed assertion, so no started program outlives the test. A process that
  // was never started is NotRunning and is skipped.
  void TearDown() override {
    for (QProcess* p : {&first, &third}) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
    }
  }
  // A failed ASSERT leaves this helper but not the calling test. Started means that the program is
  // running, not that it has its lock; WaitForLock covers that.
  void Start(QProcess& p) {
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KESTROVA_EXECUTABLE), {});
    ASSERT_TRUE(p.waitForStarted(10000));
  }
  // Whether some process holds the instance lock (tried without taking it for long).
  bool LockHeld() const {
    const fs::path path = home.path() / CSingleInstanceLock::kLockName;
    // Opened without O_CREAT, so the probe never makes the file itself; no file counts as no lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // LOCK_NB makes the call fail at once instead of waiting for the holder. When it succeeds the
    // probe owns the lock until the close below, so nothing slow may go between them.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
  }
  // Polls every 50 ms for up to 60 seconds, and returns false straight away if the owner never
  // started. It sees that the lock is held, not by whom, so the lock must be free before the owner
  // starts.
  bool WaitForLock(QProcess& owner) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && owner.state() == QProcess::Running) {
      if (LockHeld()) return true;
      QThread::msleep(50);
    }
    return false;
  }

  // Declared before the processes, so it is destroyed after them.
  test::TempDir home;
  QProcessEnvironment env;
  QProcess first;
  QProcess third;
};

TEST_F(SingleInstanceTest, ASecondStartSaysSoAndEndsAndAKilledFirstBlocksNothing) {
  Start(first);
  // Without this wait the second start could win the lock and the roles would be swapped.
  ASSERT_TRUE(WaitForLock(first));

  QProcess second;
  Start(second);
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                  .contains(QString::fromUtf8(CKestrovaApp::kSecondInstance)));
  EXPECT_EQ(first.state(), QProcess::Running);  // still at its log-in

  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  // SIGKILL leaves the program no chance to clean up; the kernel drops the lock when the process's
  // descriptors close. Waiting for the end makes the probe below meaningful, and its result shows
  // that the lock found later belongs to the third start.
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_FALSE(LockHeld());

  Start(third);
  ASSERT_TRUE(WaitForLock(third));
  EXPECT_FALSE(QString::fromUtf8(third.readAllStandardError())
                   .contains(QString::fromUtf8(CKestrovaApp::kSecondInstance)));
}

// A long path or name has no break of its own; the box wraps it inside the
// screen instead of growing past it.
TEST(KestrovaApp, AMessageBoxWrapsALongPathWithinTheScreen) {
  const std::string path = "/root/.local/share/kestrova/Database/研究员/" + std::string(230, 'x') +
                           "_20261227230000.kestrova";
  const QString text = QString::fromStdString("文件名太长: " + path);
  const QString breakable = CQtPrompt::Breakable(text);
  QString plain = breakable;
  plain.remove(QChar(0x200B));
  EXPECT_EQ(plain, text);  // only break opportunities were added
  QMessageBox box;
  // Keeps the box from guessing at rich text, so the path is shown literally.
  box.setTextFormat(Qt::PlainText);
  box.setText(breakable);
  box.show();  // the box fixes its size when it is shown
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
  EXPECT_LE(box.width(), screen);
  // The box caps its own width; the text must wrap inside it, not run out.
  QLabel* label = nullptr;
  // A message box holds several labels, so the right one is found by its text.
  for (QLabel* l : box.findChildren<QLabel*>())
    if (l->text() == breakable) label = l;
  ASSERT_NE(label, nullptr);
  // The height is large enough not to matter. Where a word cannot be broken the rectangle comes
  // out wider than the width asked for, which is how an overflow shows.
  const QRect needed =
      QFontMetrics(label->font())
          .boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
  EXPECT_LE(needed.width(), label->width());
  box.hide();
}

}  // namespace
}  // namespace kestrova
