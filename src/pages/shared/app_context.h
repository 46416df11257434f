// The shared objects of the running program, in one object the application
// owns and hands to its pages and their rule classes. Start-up fills the
// session part after the log-in, New and Open replace the experiment's part,
// the workbench makes the platform and the detector, and exit resets
// everything in its fixed order (Reset). Tests make one of their own.
//
// The owned objects are declared in the reverse of exit's order, so that even
// without Reset the compiler tears them down in that order.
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

// m_nModifiedFlags: the only two bits ever set.
inline constexpr int kModifiedPlatform = 0x8;
inline constexpr int kModifiedTracks = 0x10;

// m_nExperimentMode: none yet, made by New, opened from a file.
inline constexpr int kExperimentNone = 0;
inline constexpr int kExperimentNew = 1;
inline constexpr int kExperimentOpened = 2;

class CAppContext {
 public:
  CAppContext();
  ~CAppContext();
  CAppContext(const CAppContext&) = delete;
  CAppContext& operator=(const CAppContext&) = delete;

  // Exit's order: the store, the track manager, the experiment table, the
  // connection, the detector, the camera, the design (cleared first), the
  // experiment file, the sample buffer, the event log; then what exit does not
  // name (the experiment row and the platform), so nothing outlives the
  // connection's users. Each pointer is null afterwards. onDeleted (tests)
  // hears the member's name right after its object is gone; a null one is
  // skipped silently.
  void Reset(const std::function<void(const char*)>& onDeleted = {});

  // New and Open: the experiment in hand gives way to this one. Sets the mode,
  // then the design (the old one cleared first, the track manager pointed at
  // the new one), the experiment row and its file.
  void ReplaceExperiment(std::unique_ptr<CExperiment> experiment,
                         std::unique_ptr<CExperimentDesign> design,
                         std::unique_ptr<CExperimentFile> file, int mode);

  // The picture of a resource number; null when there is none.
  const QPixmap* ButtonPicture(int resource) const;

  std::string m_strOwnerName;
  std::string m_strUserName;
  // The user's folder Database/<user> of the data root, without a trailing slash.
  std::string m_strUserFolder;

  // The prompt every page shows its boxes through (the Qt one in the program,
  // a scripted one in tests). Never null once start-up has begun.
  IPrompt* m_pPrompt = nullptr;
  // The main window, which shows WM_PROGRESS in its status bar; null before it
  // exists.
  IMessageTarget* m_pMainFrame = nullptr;
  // The four page items of the tab framework; owned by the framework, null
  // before the main window exists. A sender checks the item and its GetWnd().
  TVisualItem* m_pNewExprFormTab = nullptr;
  TVisualItem* m_pExprPlatformTab = nullptr;
  TVisualItem* m_pTrackAnalyzeFormTab = nullptr;
  TVisualItem* m_pDataManagementTab = nullptr;

  int m_nModifiedFlags = 0;
  std::uint32_t m_dwPlatformDirty = 0;
  int m_nExperimentMode = kExperimentNone;
  bool m_bExperimentStarted = false;
  bool m_bTestRunning = false;
  // A test, a replay or a batch runs on the acquisition page (set by that
  // page): tracks, animals, groups, the design and the platform are not
  // changed then.
  bool m_bAcquisitionBusy = false;

  // Reverse of exit's order (see Reset).
  std::unique_ptr<CPlatformSetting> m_pPlatformSetting;
  std::unique_ptr<CExperiment> m_pExperiment;
  std::unique_ptr<CEventLog> m_pEventLog;
  std::unique_ptr<CTrackPointBuffer> m_pTrackPointBuffer;
  std::unique_ptr<CExperimentFile> m_pExperimentFile;
  std::unique_ptr<CExperimentDesign> m_pExperimentDesign;
  std::unique_ptr<CVideoCamera> m_pVideoCamera;
  std::unique_ptr<CQuorvex> m_pQuorvex;
  std::unique_ptr<CAdoConnection> m_pAdoConnection;
  std::unique_ptr<CExperimentResultTable> m_pExperimentTable;
  std::unique_ptr<CTrackManager> m_pTrackManager;
  std::unique_ptr<CPlatformStore> m_pPlatformStore;

  // Shared drawing objects, made before the log-in and dropped first at exit.
  std::unique_ptr<QFont> m_fontTitle;
  std::unique_ptr<QBrush> m_hbrWhite;
  std::unique_ptr<QBrush> m_hbrBlue;
  std::unique_ptr<QBrush> m_hbrAmber;
  // The button pictures by their resource number (sizes fixed per number).
  std::map<int, QPixmap> m_buttonPictures;
};

}  // namespace kestrova
