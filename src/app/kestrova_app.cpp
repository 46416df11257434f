#include "app/kestrova_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>

#include "app/app_font.h"
#include "app/app_pictures.h"
#include "app/echo_prompt.h"
#include "app/main_frame.h"
#include "app/qt_prompt.h"
#include "app/shared_gdi_objects.h"
#include "core/acquisition/video_camera.h"
#include "core/model/event_log.h"
#include "core/model/track_point_buffer.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment_file.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/storage/tiepai_table.h"
#include "core/tracks/track_manager.h"
#include "pages/accounts/account_manager.h"
#include "pages/accounts/log_up_dlg.h"
#include "pages/accounts/program_database.h"
#include "pages/shared/app_context.h"

namespace kestrova {

CKestrovaApp::CKestrovaApp() {
  const char* echo = std::getenv(CEchoPrompt::kEnvironmentName);
  if (echo != nullptr && *echo != '\0')
    m_pPrompt = std::make_unique<CEchoPrompt>();
  else
    m_pPrompt = std::make_unique<CQtPrompt>();
  m_context.m_pPrompt = m_pPrompt.get();
}

CKestrovaApp::~CKestrovaApp() {
  if (m_context.m_pPrompt == m_pPrompt.get()) m_context.m_pPrompt = nullptr;
}

void CKestrovaApp::CreateSharedObjects(CAppContext& context, IPrompt& prompt,
                                       const std::string& userName,
                                       const std::filesystem::path& databasePath,
                                       std::unique_ptr<CAdoConnection> connection) {
  context.m_strUserName = userName;
  // Opening never creates a missing database; start-up checks that it opened.
  if (connection && connection->GetPath() == databasePath)
    context.m_pAdoConnection = std::move(connection);
  else
    context.m_pAdoConnection =
        std::make_unique<CAdoConnection>(prompt, databasePath, GetDatabasePassword());
  context.m_strUserFolder = databasePath.parent_path().string();
  context.m_pPlatformStore = std::make_unique<CPlatformStore>(*context.m_pAdoConnection);
  // The manager works on the shared sample buffer and event log, so those two
  // are made before it (they need nothing themselves).
  context.m_pTrackPointBuffer = std::make_unique<CTrackPointBuffer>();
  context.m_pEventLog = std::make_unique<CEventLog>();
  context.m_pTrackManager = std::make_unique<CTrackManager>(
      *context.m_pAdoConnection, *context.m_pTrackPointBuffer, *context.m_pEventLog);
  context.m_pExperimentTable = std::make_unique<CExperimentResultTable>(*context.m_pAdoConnection);
  context.m_pVideoCamera = std::make_unique<CVideoCamera>(640, 480);
}

bool CKestrovaApp::CheckTempExperimentFile(IPrompt& prompt,
                                           const std::filesystem::path& userFolder) {
  if (!CExperimentFile::TempFileNeedsNotice(userFolder)) return false;
  prompt.MessageBox(kTempNotice, kAppCaption, MB_OK);
  return true;
}

void CKestrovaApp::PrepareLogIn(CAppContext& context, IPrompt& prompt) {
  CreateSharedGdiObjects(context);
  // The program's own database, made on first start. Once it exists the
  // log-in dialog's own open reports any trouble with it, which spares every
  // later start one key derivation.
  std::error_code ec;
  if (!std::filesystem::exists(GetProgramDatabasePath(), ec)) EnsureProgramDatabase(prompt);
}

bool CKestrovaApp::InitInstance(int& exitCode) {
  exitCode = 0;
  if (!m_lock.Acquire()) {
    m_pPrompt->MessageBox(kSecondInstance, kAppCaption, MB_OK);
    return false;
  }
  ApplyApplicationFont();
  QApplication::setWindowIcon(QIcon(ProgramIcon(32)));
  PrepareLogIn(m_context, *m_pPrompt);
  std::string userName;
  std::filesystem::path databasePath;
  std::unique_ptr<CAdoConnection> connection;
  {
    CLogUpDlg logUp(*m_pPrompt);
    // Only an accepted log-in goes on.
    if (logUp.exec() != QDialog::Accepted) return false;
    userName = logUp.GetUserName();
    databasePath = logUp.GetDatabasePath();
    connection = logUp.Manager().TakeConnection();
  }
  {
    CTiepaiTable owner(*m_pPrompt, GetProgramDatabasePath(), GetDatabasePassword());
    m_context.m_strOwnerName = owner.GetOwnerName();
  }
  CreateSharedObjects(m_context, *m_pPrompt, userName, databasePath, std::move(connection));
  // No main window over a database that could not be opened: every command
  // would fail on it. The connection has shown why.
  if (!m_context.m_pAdoConnection || !m_context.m_pAdoConnection->IsOpen()) return false;
  CheckTempExperimentFile(*m_pPrompt, m_context.m_strUserFolder);

  m_pMainFrame = std::make_unique<CMainFrame>(m_context, *m_pPrompt);
  if (auto* qt = dynamic_cast<CQtPrompt*>(m_pPrompt.get())) qt->SetParent(m_pMainFrame.get());
  m_pMainFrame->setWindowTitle(QString::fromUtf8(kMainTitle));
  m_pMainFrame->showMaximized();
  return true;
}

int CKestrovaApp::ExitInstance() {
  // The window goes first (it holds the page items); then exit's own order.
  if (auto* qt = dynamic_cast<CQtPrompt*>(m_pPrompt.get())) qt->SetParent(nullptr);
  m_pMainFrame.reset();
  DeleteSharedGdiObjects(m_context);
  m_context.Reset();
  return 0;
}

int CKestrovaApp::Run() {
  int exitCode = 0;
  if (!InitInstance(exitCode)) {
    ExitInstance();
    return exitCode;
  }
  QApplication::setQuitOnLastWindowClosed(true);
  exitCode = QApplication::exec();
  ExitInstance();
  return exitCode;
}

int RunKestrova(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestrova"));
  // Qt's own buttons and dialogs (Yes/No, file dialogs) speak Chinese too.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  CKestrovaApp kestrova;
  return kestrova.Run();
}

}  // namespace kestrova
