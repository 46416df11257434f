// CExperimentFile: the experiment pointer file (*.kestrova, and
// "temp.kestrova" in the user's folder for an experiment not saved yet), an
// INI text whose section "Experiment" key "Key" holds the experiment's id.
// Once the user has chosen optional metrics on the results page, section
// "Metrics" keeps them (Arena = the arena's bits, ZoneCount, then ZoneN = a
// zone's name and BitsN = its bits); a file without it chose none.
//
// Every write builds the whole text, writes it under a temporary name in the
// same folder, syncs it and renames it into place: a failure leaves the
// earlier file as it was. Writing a saved file keeps whatever else it holds.
// Reading never creates a file. Writing and deleting refuse a path the file
// guard refuses (outside the data root, a name too long, control characters):
// a first save must be given a place in the data root. Failures answer false
// with a reason in GetLastError(); nothing is shown.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

class CIniFile;

// The optional metrics chosen on the results page: the arena's option bits and
// each zone's, by the zone's name, so they still apply when zones were added or
// removed meanwhile.
struct MetricChoice {
  int arenaBits = 0;
  std::vector<std::pair<std::string, int>> zones;
};

class CExperimentFile {
 public:
  static constexpr const char* kTempFileName = "temp.kestrova";
  static constexpr const char* kExtension = ".kestrova";

  // A new experiment: no path until its first save.
  explicit CExperimentFile(const std::filesystem::path& userFolder);
  // An experiment file chosen by the user.
  CExperimentFile(const std::filesystem::path& userFolder, std::filesystem::path path);

  const std::filesystem::path& GetPath() const { return m_path; }
  void SetPath(std::filesystem::path path) { m_path = std::move(path); }
  const std::filesystem::path& GetTempPath() const { return m_tempPath; }
  bool IsSaved() const { return m_bSaved; }
  int GetKey() const { return m_nKey; }
  const std::string& GetLastError() const { return m_strError; }

  // "temp.kestrova" holding only the id; the saved flag is unchanged.
  bool WriteTemp(int experimentId);
  // The file at the path gets Key = the id (created when missing); then the
  // temp file is deleted. Sets the saved flag.
  bool WriteSaved(int experimentId);
  // Key of the file at the path (0 when the file has none); sets the saved
  // flag, except for temp.kestrova: an experiment recovered from it was never
  // saved and goes on as a new one (no path until its first save). False, key
  // unchanged, when the file is missing or unreadable.
  bool Read();
  // After a run that ended normally with a recovered experiment still unsaved:
  // temp.kestrova stays for Open but no longer counts as left by a crash.
  bool MarkTempReported(int experimentId);
  // Whether temp.kestrova in the folder was left by a run that did not end
  // normally (it exists and carries no reported mark).
  static bool TempFileNeedsNotice(const std::filesystem::path& userFolder);
  // True when no temp file is left.
  bool DeleteTempFile();

  // The choice read from the file or last written; null when none was made.
  const MetricChoice* GetMetricChoice() const { return m_bHasChoice ? &m_choice : nullptr; }
  // Keeps the choice and writes it into the experiment's file now (the saved
  // file, else the temp file), keeping what else the file holds; every later
  // write of the file carries it too.
  bool WriteMetricChoice(MetricChoice choice);

  // "<name>_<time>.kestrova": the file name of every save after the first.
  static std::string SavedFileName(std::string_view experimentName, std::string_view time);

 private:
  bool Fail(std::string reason);
  void PutChoice(CIniFile& ini) const;

  std::filesystem::path m_path;
  std::filesystem::path m_tempPath;
  bool m_bSaved = false;
  int m_nKey = -1;
  int m_nId = -1;  // the id last written or read
  bool m_bHasChoice = false;
  MetricChoice m_choice;
  std::string m_strError;
};

}  // namespace kestrova
