// The accessor of table ExperimentResult: one row per experiment (id, Name,
// Time, Discription, PlatformName, and the design and track-id texts in
// AnimalInfo and TrackRecordResult). A new row holds only its id and Time,
// which is never rewritten.
//
// Opening an experiment reads everything it needs first (row, platform,
// design, track list and tracks) and changes nothing until all of it was read:
// a missing row or platform, or a damaged track list, fails with the tracks,
// platform and design of the caller untouched.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class CAdoConnection;
class CExperiment;
class CExperimentDesign;
class CPlatformSetting;
class CPlatformStore;
class ITrackSetLoader;

class CExperimentResultTable {
 public:
  // What an open yields; platform is null when the row names none (the
  // caller keeps its platform) or names one that is no longer stored
  // (platformMissing: the caller opens without a platform), design is never
  // null.
  struct OpenedExperiment {
    std::unique_ptr<CExperiment> experiment;
    std::unique_ptr<CPlatformSetting> platform;
    std::unique_ptr<CExperimentDesign> design;
    bool platformMissing = false;
    // The platform is stored but was refused as it loaded (its own message
    // said why), rather than gone.
    bool platformUnreadable = false;
  };

  explicit CExperimentResultTable(CAdoConnection& connection);
  ~CExperimentResultTable();

  // A new row stamped with the local time now. Null on failure: "创建实验异常".
  std::unique_ptr<CExperiment> CreateExperiment();
  std::unique_ptr<CExperiment> CreateExperiment(std::time_t now);

  // Loads the row of the id, the platform it names (through the store), its
  // design and its tracks (into the manager, with analyzers on the loaded
  // platform, else on currentPlatform). A platform that is no longer stored
  // does not stop the open (its tracks and results must stay reachable): the
  // tracks get no platform and platformMissing is set. False when there is no
  // such row; "打开实验异常" for a database error, a design text that claims
  // more than it holds or a damaged track list.
  bool OpenExperiment(int id, CPlatformStore& platforms, ITrackSetLoader& tracks,
                      const CPlatformSetting* currentPlatform, OpenedExperiment& out);

  // One column of the row of the id; false when there is no such row.
  bool UpdateName(int id, std::string_view name);          // "修改实验名称异常"
  bool UpdateDiscription(int id, std::string_view text);   // "修改实验描述信息异常"
  bool UpdatePlatformName(int id, std::string_view name);  // "修改平台名称异常"
  // The design's text; a design without groups is stored as an empty text.
  bool SaveAnimalInfo(int id, const CExperimentDesign& design);  // "修改动物信息异常"
  bool SaveTrackRecordResult(int id, const std::vector<int>& trackIds);  // "更新轨迹记录异常"

  // Whether a row has the id (false also on a database error: "查找实验异常").
  bool FindExperiment(int id);

  // "%4d%02d%02d%02d%02d%02d" of the local time.
  static std::string FormatTime(std::time_t now);

 private:
  bool UpdateColumn(int id, std::string_view column, std::string_view value, bool asBlob,
                    const char* message);

  CAdoConnection& m_connection;
};

}  // namespace kestrova
