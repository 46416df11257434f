// The process-wide objects of the running program. Start-up makes the shared ones
// after the log-in, New and Open make the experiment's, the workbench makes the
// platform and the detector, and exit resets them in its fixed order
// (ResetSharedObjects); nothing is left to static destruction. Only the shell and
// the pages use these; code below the pages gets what it needs as parameters.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPixmap>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kestrova {

class CQuorvex;
class CVideoCamera;

class CAdoConnection;
class CEventLog;
class CExperiment;
class CExperimentDesign;
class CExperimentFile;
class CExperimentResultTable;
class CPlatformSetting;
class CPlatformStore;
class CTrackManager;
class CTrackPointBuffer;
class IMessageTarget;
class IPrompt;
class TVisualItem;

// g_nModifiedFlags: the only two bits ever set.
inline constexpr int kModifiedPlatform = 0x8;
inline constexpr int kModifiedTracks = 0x10;

// g_nExperimentMode: none yet, made by New, opened from a file.
inline constexpr int kExperimentNone = 0;
inline constexpr int kExperimentNew = 1;
inline constexpr int kExperimentOpened = 2;

extern std::string g_strOwnerName;
extern std::string g_strUserName;
// The user's folder Database/<user> of the data root, without a trailing slash.
extern std::string g_strUserFolder;

extern std::unique_ptr<CAdoConnection> g_pAdoConnection;
extern std::unique_ptr<CPlatformStore> g_pPlatformStore;
extern std::unique_ptr<CTrackManager> g_pTrackManager;
extern std::unique_ptr<CExperimentResultTable> g_pExperimentTable;
extern std::unique_ptr<CVideoCamera> g_pVideoCamera;
extern std::unique_ptr<CTrackPointBuffer> g_pTrackPointBuffer;
extern std::unique_ptr<CEventLog> g_pEventLog;

extern std::unique_ptr<CQuorvex> g_pQuorvex;
extern std::unique_ptr<CExperimentDesign> g_pExperimentDesign;
extern std::unique_ptr<CExperimentFile> g_pExperimentFile;
extern std::unique_ptr<CExperiment> g_pExperiment;
extern std::unique_ptr<CPlatformSetting> g_pPlatformSetting;

extern int g_nModifiedFlags;
extern std::uint32_t g_dwPlatformDirty;
extern int g_nExperimentMode;
extern bool g_bExperimentStarted;
extern bool g_bTestRunning;
// A test, a replay or a batch runs on the acquisition page (set by that page):
// tracks, animals, groups, the design and the platform are not changed then.
extern bool g_bAcquisitionBusy;

// The prompt every page shows its boxes through (the Qt one in the program, a
// scripted one in tests). Never null once start-up has begun.
extern IPrompt* g_pPrompt;

// The main window, which shows WM_PROGRESS in its status bar; null before it
// exists.
extern IMessageTarget* g_pMainFrame;

// The four page items of the tab framework; owned by the framework, null before
// the main window exists. A sender checks the item and its GetWnd().
extern TVisualItem* g_pNewExprFormTab;
extern TVisualItem* g_pExprPlatformTab;
extern TVisualItem* g_pTrackAnalyzeFormTab;
extern TVisualItem* g_pDataManagementTab;

// Shared drawing objects, made before the log-in and dropped at exit.
extern std::unique_ptr<QFont> g_fontTitle;
extern std::unique_ptr<QBrush> g_hbrWhite;
extern std::unique_ptr<QBrush> g_hbrBlue;
extern std::unique_ptr<QBrush> g_hbrAmber;
// The button pictures by their resource number (sizes fixed per number).
extern std::map<int, QPixmap> g_buttonPictures;
// The picture of a resource number; null when there is none.
const QPixmap* GetButtonPicture(int resource);

// Exit's order: the store, the track manager, the experiment table, the
// connection, the detector, the camera, the design (cleared first), the
// experiment file, the sample buffer, the event log; then what exit does not name
// (the experiment row and the platform), so nothing outlives the connection's
// users. Each pointer is null afterwards. onDeleted (tests) hears the name of
// each global right after its object is gone; a null one is skipped silently.
void ResetSharedObjects(const std::function<void(const char*)>& onDeleted = {});

}  // namespace kestrova
