// CExperimentFile: the experiment pointer file (*.kestrova, and
// "temp.kestrova" in the user's folder for an experiment not saved yet), an
// INI text whose section "Experiment" key "Key" holds the experiment's id.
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

namespace kestrova {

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

  // "<name>_<time>.kestrova": the file name of every save after the first.
  static std::string SavedFileName(std::string_view experimentName, std::string_view time);

 private:
  bool Fail(std::string reason);

  std::filesystem::path m_path;
  std::filesystem::path m_tempPath;
  bool m_bSaved = false;
  int m_nKey = -1;
  std::string m_strError;
};

}  // namespace kestrova
