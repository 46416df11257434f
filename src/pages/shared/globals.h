// Transitional: the old process-wide names, each a reference into the one
// context of the process. Code that is handed a CAppContext uses that instead.
#pragma once

#include "pages/shared/app_context.h"

namespace kestrova {

// The context of the process; the application fills and resets it.
CAppContext& ProcessContext();

extern std::string& g_strOwnerName;
extern std::string& g_strUserName;
extern std::string& g_strUserFolder;
extern std::unique_ptr<CAdoConnection>& g_pAdoConnection;
extern std::unique_ptr<CPlatformStore>& g_pPlatformStore;
extern std::unique_ptr<CTrackManager>& g_pTrackManager;
extern std::unique_ptr<CExperimentResultTable>& g_pExperimentTable;
extern std::unique_ptr<CVideoCamera>& g_pVideoCamera;
extern std::unique_ptr<CTrackPointBuffer>& g_pTrackPointBuffer;
extern std::unique_ptr<CEventLog>& g_pEventLog;
extern std::unique_ptr<CQuorvex>& g_pQuorvex;
extern std::unique_ptr<CExperimentDesign>& g_pExperimentDesign;
extern std::unique_ptr<CExperimentFile>& g_pExperimentFile;
extern std::unique_ptr<CExperiment>& g_pExperiment;
extern std::unique_ptr<CPlatformSetting>& g_pPlatformSetting;
extern int& g_nModifiedFlags;
extern std::uint32_t& g_dwPlatformDirty;
extern int& g_nExperimentMode;
extern bool& g_bExperimentStarted;
extern bool& g_bTestRunning;
extern bool& g_bAcquisitionBusy;
extern IPrompt*& g_pPrompt;
extern IMessageTarget*& g_pMainFrame;
extern TVisualItem*& g_pNewExprFormTab;
extern TVisualItem*& g_pExprPlatformTab;
extern TVisualItem*& g_pTrackAnalyzeFormTab;
extern TVisualItem*& g_pDataManagementTab;
extern std::unique_ptr<QFont>& g_fontTitle;
extern std::unique_ptr<QBrush>& g_hbrWhite;
extern std::unique_ptr<QBrush>& g_hbrBlue;
extern std::unique_ptr<QBrush>& g_hbrAmber;
extern std::map<int, QPixmap>& g_buttonPictures;

inline const QPixmap* GetButtonPicture(int resource) {
  return ProcessContext().ButtonPicture(resource);
}
inline void ResetSharedObjects(const std::function<void(const char*)>& onDeleted = {}) {
  ProcessContext().Reset(onDeleted);
}

}  // namespace kestrova
