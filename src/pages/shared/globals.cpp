/*
 * Binds each global name to a member of one context that is built on first use. The names hold no
 * state of their own, so a write through either side shows on the other. They are bound during
 * static initialisation, so initialisers in other source files should call ProcessContext()
 * instead.
 */
#include "pages/shared/globals.h"

namespace kestrova {

// A function-local static is constructed once, even with concurrent first calls, and destroyed at
// program exit, which runs Reset.
CAppContext& ProcessContext() {
  static CAppContext context;
  return context;
}

std::string& g_strOwnerName = ProcessContext().m_strOwnerName;
std::string& g_strUserName = ProcessContext().m_strUserName;
std::string& g_strUserFolder = ProcessContext().m_strUserFolder;
std::unique_ptr<CAdoConnection>& g_pAdoConnection = ProcessContext().m_pAdoConnection;
std::unique_ptr<CPlatformStore>& g_pPlatformStore = ProcessContext().m_pPlatformStore;
std::unique_ptr<CTrackManager>& g_pTrackManager = ProcessContext().m_pTrackManager;
std::unique_ptr<CExperimentResultTable>& g_pExperimentTable = ProcessContext().m_pExperimentTable;
std::unique_ptr<CVideoCamera>& g_pVideoCamera = ProcessContext().m_pVideoCamera;
std::unique_ptr<CTrackPointBuffer>& g_pTrackPointBuffer = ProcessContext().m_pTrackPointBuffer;
std::unique_ptr<CEventLog>& g_pEventLog = ProcessContext().m_pEventLog;
std::unique_ptr<CQuorvex>& g_pQuorvex = ProcessContext().m_pQuorvex;
// Refers to the owning pointer, not the design, so it follows ReplaceExperiment; a raw pointer
// taken from it earlier does not.
std::unique_ptr<CExperimentDesign>& g_pExperimentDesign = ProcessContext().m_pExperimentDesign;
std::unique_ptr<CExperimentFile>& g_pExperimentFile = ProcessContext().m_pExperimentFile;
std::unique_ptr<CExperiment>& g_pExperiment = ProcessContext().m_pExperiment;
std::unique_ptr<CPlatformSetting>& g_pPlatformSetting = ProcessContext().m_pPlatformSetting;
// Without the & this would be a separate copy: setting kModifiedTracks here turns the context's 0
// into 0x10.
int& g_nModifiedFlags = ProcessContext().m_nModifiedFlags;
std::uint32_t& g_dwPlatformDirty = ProcessContext().m_dwPlatformDirty;
int& g_nExperimentMode = ProcessContext().m_nExperimentMode;
bool& g_bExperimentStarted = ProcessContext().m_bExperimentStarted;
bool& g_bTestRunning = ProcessContext().m_bTestRunning;
bool& g_bAcquisitionBusy = ProcessContext().m_bAcquisitionBusy;
// A reference to the pointer itself, so it can bind while null and sees later assignments.
IPrompt*& g_pPrompt = ProcessContext().m_pPrompt;
IMessageTarget*& g_pMainFrame = ProcessContext().m_pMainFrame;
TVisualItem*& g_pNewExprFormTab = ProcessContext().m_pNewExprFormTab;
TVisualItem*& g_pExprPlatformTab = ProcessContext().m_pExprPlatformTab;
TVisualItem*& g_pTrackAnalyzeFormTab = ProcessContext().m_pTrackAnalyzeFormTab;
TVisualItem*& g_pDataManagementTab = ProcessContext().m_pDataManagementTab;
std::unique_ptr<QFont>& g_fontTitle = ProcessContext().m_fontTitle;
std::unique_ptr<QBrush>& g_hbrWhite = ProcessContext().m_hbrWhite;
std::unique_ptr<QBrush>& g_hbrBlue = ProcessContext().m_hbrBlue;
std::unique_ptr<QBrush>& g_hbrAmber = ProcessContext().m_hbrAmber;
// Pictures added through this name are the ones ButtonPicture finds.
std::map<int, QPixmap>& g_buttonPictures = ProcessContext().m_buttonPictures;

}  // namespace kestrova
