// CExperiment: the open experiment's row of table ExperimentResult in memory:
// its id (fixed), name, creation time, description and platform name. The
// setters change the memory record only; each Save writes one column of the
// row through the table it came from.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

class CExperimentDesign;
class CExperimentResultTable;

class CExperiment {
 public:
  // table may be null (a record not bound to a database): every save fails.
  CExperiment(int id, CExperimentResultTable* table);

  int GetId() const { return m_nId; }
  const std::string& GetName() const { return Name; }
  void SetName(std::string name) { Name = std::move(name); }
  const std::string& GetTime() const { return Time; }
  void SetTime(std::string time) { Time = std::move(time); }
  const std::string& GetDiscription() const { return Discription; }
  void SetDiscription(std::string text) { Discription = std::move(text); }
  const std::string& GetPlatformName() const { return PlatformName; }
  void SetPlatformName(std::string name) { PlatformName = std::move(name); }

  bool SaveName();
  bool SaveDiscription();
  bool SavePlatformName();
  bool SaveAnimalInfo(const CExperimentDesign& design);
  // The ids of the experiment's stored tracks, in storing order.
  bool SaveTrackRecordResult(const std::vector<int>& trackIds);

 private:
  int m_nId;
  CExperimentResultTable* m_pTable;
  std::string Name;
  std::string Time;
  std::string Discription;
  std::string PlatformName;
};

}  // namespace kestrova
