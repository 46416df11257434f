#include "pages/shared/globals.h"

#include "core/acquisition/quorvex.h"
#include "core/acquisition/video_camera.h"
#include "core/model/event_log.h"
#include "core/model/experiment_design.h"
#include "core/model/platform_setting.h"
#include "core/model/track_point_buffer.h"
#include "core/storage/ado_connection.h"
#include "core/storage/experiment.h"
#include "core/storage/experiment_file.h"
#include "core/storage/experiment_result_table.h"
#include "core/storage/platform_store.h"
#include "core/tracks/track_manager.h"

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
bool g_bAcquisitionBusy = false;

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
std::map<int, QPixmap> g_buttonPictures;

const QPixmap* GetButtonPicture(int resource) {
  auto it = g_buttonPictures.find(resource);
  return it != g_buttonPictures.end() ? &it->second : nullptr;
}

namespace {

template <typename T>
void Drop(std::unique_ptr<T>& p, const char* name,
          const std::function<void(const char*)>& onDeleted) {
  if (!p) return;
  p.reset();
  if (onDeleted) onDeleted(name);
}

}  // namespace

void ResetSharedObjects(const std::function<void(const char*)>& onDeleted) {
  Drop(g_pPlatformStore, "g_pPlatformStore", onDeleted);
  Drop(g_pTrackManager, "g_pTrackManager", onDeleted);
  Drop(g_pExperimentTable, "g_pExperimentTable", onDeleted);
  Drop(g_pAdoConnection, "g_pAdoConnection", onDeleted);
  Drop(g_pQuorvex, "g_pQuorvex", onDeleted);
  Drop(g_pVideoCamera, "g_pVideoCamera", onDeleted);
  if (g_pExperimentDesign) g_pExperimentDesign->Clear();
  Drop(g_pExperimentDesign, "g_pExperimentDesign", onDeleted);
  Drop(g_pExperimentFile, "g_pExperimentFile", onDeleted);
  Drop(g_pTrackPointBuffer, "g_pTrackPointBuffer", onDeleted);
  Drop(g_pEventLog, "g_pEventLog", onDeleted);
  // Not named by exit; dropped last so nothing outlives the connection's users.
  Drop(g_pExperiment, "g_pExperiment", onDeleted);
  Drop(g_pPlatformSetting, "g_pPlatformSetting", onDeleted);
}

}  // namespace kestrova
