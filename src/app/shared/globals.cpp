/*
 * Defines the program-wide state: names, the owned storage, model and acquisition objects, mode
 * flags, window pointers and drawing objects. Nothing is created here, so each pointer is null
 * until other code fills it. ResetSharedObjects drops the owned objects in a fixed order.
 */
#include "app/shared/globals.h"

#include "acquisition/quorvex.h"
#include "acquisition/video_camera.h"
#include "model/event_log.h"
#include "model/experiment_design.h"
#include "model/platform_setting.h"
#include "model/track_point_buffer.h"
#include "storage/ado_connection.h"
#include "storage/experiment.h"
#include "storage/experiment_file.h"
#include "storage/experiment_result_table.h"
#include "storage/platform_store.h"
#include "tracks/track_manager.h"

namespace kestrova {

std::string g_strOwnerName;
std::string g_strUserName;
std::string g_strUserFolder;

std::unique_ptr<CAdoConnection> g_pAdoConnection;
std::unique_ptr<CPlatformStore> g_pPlatformStore;
std::unique_ptr<CTrackManager> g_pTrackManager;
std::unique_ptr<CExperimentResultTable> g_pExperimentTable;
std::unique_ptr<CVideoCamera> g_pVideoCamera;
std::unique_ptr<CTrackPointBuffer> g_pTrackPointBuffer;
std::unique_ptr<CEventLog> g_pEventLog;

std::unique_ptr<CQuorvex> g_pQuorvex;
std::unique_ptr<CExperimentDesign> g_pExperimentDesign;
std::unique_ptr<CExperimentFile> g_pExperimentFile;
std::unique_ptr<CExperiment> g_pExperiment;
std::unique_ptr<CPlatformSetting> g_pPlatformSetting;

int g_nModifiedFlags = 0;
std::uint32_t g_dwPlatformDirty = 0;
int g_nExperimentMode = kExperimentNone;
bool g_bExperimentStarted = false;
bool g_bTestRunning = false;

// These raw pointers are not owned, and ResetSharedObjects leaves them as they are.
IPrompt* g_pPrompt = nullptr;
IMessageTarget* g_pMainFrame = nullptr;

TVisualItem* g_pNewExprFormTab = nullptr;
TVisualItem* g_pExprPlatformTab = nullptr;
TVisualItem* g_pTrackAnalyzeFormTab = nullptr;
TVisualItem* g_pDataManagementTab = nullptr;

std::unique_ptr<QFont> g_fontTitle;
std::unique_ptr<QBrush> g_hbrWhite;
std::unique_ptr<QBrush> g_hbrBlue;
std::unique_ptr<QBrush> g_hbrAmber;

// Empty pointers are no problem, so a second call does nothing. Names, flags, fonts and brushes
// keep their values.
void ResetSharedObjects() {
  g_pPlatformStore.reset();
  g_pTrackManager.reset();
  g_pExperimentTable.reset();
  // The connection goes after the store, the track manager and the result table.
  g_pAdoConnection.reset();
  g_pQuorvex.reset();
  g_pVideoCamera.reset();
  // Clear() runs while the global still points at the design and the experiment, its file and the
  // event log still exist.
  if (g_pExperimentDesign) g_pExperimentDesign->Clear();
  g_pExperimentDesign.reset();
  g_pExperimentFile.reset();
  g_pTrackPointBuffer.reset();
  g_pEventLog.reset();
  g_pExperiment.reset();
  g_pPlatformSetting.reset();
}

}  // namespace kestrova
