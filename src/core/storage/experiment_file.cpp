/*
 * Keeps an experiment's id and its chosen metrics in a small ini file, either a temp file in the
 * user's folder or a file at a saved path. Read and WriteSaved set m_bSaved, which decides which
 * of the two WriteMetricChoice rewrites. Writers check the target, build the whole text in a
 * CIniFile and hand it to ReplaceFile. WriteSaved removes the temp file only after its own write
 * succeeded. Failures go through Fail, which leaves the reason in m_strError.
 */
#include "core/storage/experiment_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/model/ini_file.h"
#include "core/model/result_column.h"
#include "core/platform/durable_sync.h"
#include "core/platform/file_target.h"
#include "core/platform/replace_file.h"

namespace kestrova {

namespace {

constexpr const char* kSection = "Experiment";
constexpr const char* kKey = "Key";
// Written as 1 by MarkTempReported; a temp file without it still needs a notice.
constexpr const char* kReportedKey = "Reported";
constexpr const char* kMetrics = "Metrics";
// The option bits the results page knows; more zones than any platform holds.
constexpr int kArenaBits = OptionMask(kArenaColumns);
// Read masks stored bits with this and kArenaBits, so unknown options in a file are dropped.
constexpr int kZoneBits = OptionMask(kZoneColumns);
constexpr int kMaxChoiceZones = 1000;

// Reads errno, so it must be called right after the failing operation, before another call can
// change it.
std::string ErrnoText(const std::filesystem::path& path) {
  return std::string(std::strerror(errno)) + ": " + path.string();
}

// The file's bytes; nullopt (reason set) when it is missing or unreadable.
std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::string& reason) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = ErrnoText(path);
    return std::nullopt;
  }
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    in.setstate(std::ios::badbit);  // a folder opens but throws at the first read
  }
  // Reaching the end of the file does not set bad, so an empty file gives an empty string rather
  // than nullopt.
  if (in.bad()) {
    reason = "读取失败: " + path.string();
    return std::nullopt;
  }
  return text;
}

}  // namespace

// Leaves m_path empty, so WriteSaved refuses to run on an object built this way.
CExperimentFile::CExperimentFile(const std::filesystem::path& userFolder)
    : m_tempPath(userFolder / kTempFileName) {}

CExperimentFile::CExperimentFile(const std::filesystem::path& userFolder,
                                 std::filesystem::path path)
    : m_path(std::move(path)), m_tempPath(userFolder / kTempFileName) {}

// Returns false so that a caller can record the reason and leave in one statement.
bool CExperimentFile::Fail(std::string reason) {
  m_strError = std::move(reason);
  return false;
}

// Two zones give ZoneCount=2 with Zone0, Bits0, Zone1 and Bits1. When a shorter list is written
// over an older text, higher-numbered keys can remain, but Read stops at ZoneCount. Without a
// choice, the section is left untouched.
void CExperimentFile::PutChoice(CIniFile& ini) const {
  if (!m_bHasChoice) return;
  ini.WriteInt(kMetrics, "Arena", m_choice.arenaBits);
  ini.WriteInt(kMetrics, "ZoneCount", static_cast<int>(m_choice.zones.size()));
  for (std::size_t i = 0; i < m_choice.zones.size(); ++i) {
    const std::string n = std::to_string(i);
    ini.WriteString(kMetrics, "Zone" + n, m_choice.zones[i].first);
    ini.WriteInt(kMetrics, "Bits" + n, m_choice.zones[i].second);
  }
}

// Starts from an empty ini, so a Reported mark from an earlier temp file disappears and the new
// one will need a notice again.
bool CExperimentFile::WriteTemp(int experimentId) {
  if (std::string refused = CheckFileTarget(m_tempPath); !refused.empty()) return Fail(refused);
  CIniFile ini;
  ini.WriteInt(kSection, kKey, experimentId);
  PutChoice(ini);
  std::string reason;
  if (!ReplaceFile(m_tempPath, ini.GetText(), 0644, &reason)) return Fail(reason);
  // Remembered only after the file is in place; WriteMetricChoice uses it to rebuild a file that
  // has vanished.
  m_nId = experimentId;
  return true;
}

// The choice is kept in memory before the write, so even if this write fails, a later one includes
// it.
bool CExperimentFile::WriteMetricChoice(MetricChoice choice) {
  m_choice = std::move(choice);
  m_bHasChoice = true;
  const std::filesystem::path& target = m_bSaved ? m_path : m_tempPath;
  if (std::string refused = CheckFileTarget(target); !refused.empty()) return Fail(refused);
  CIniFile ini;
  std::error_code ec;
  if (std::filesystem::exists(target, ec)) {
    std::string reason;
    const std::optional<std::string> text = ReadWhole(target, reason);
    if (!text) return Fail(reason);
    // Starting from the current text keeps the experiment key and any Reported mark.
    ini = CIniFile::FromText(*text);
  } else if (ec) {
    return Fail(ec.message() + ": " + target.string());
  } else if (m_nId >= 0) {
    ini.WriteInt(kSection, kKey, m_nId);  // a file without its id would open nothing
  } else {
    return Fail("实验文件不存在: " + target.string());
  }
  PutChoice(ini);
  std::string reason;
  if (!ReplaceFile(target, ini.GetText(), 0644, &reason)) return Fail(reason);
  return true;
}

// Needs a path. An existing file is read first and its other keys are kept; if it cannot be read,
// the save stops instead of overwriting it.
bool CExperimentFile::WriteSaved(int experimentId) {
  if (m_path.empty()) return Fail("实验文件没有路径");
  if (std::string refused = CheckFileTarget(m_path); !refused.empty()) return Fail(refused);
  CIniFile ini;
  std::error_code ec;
  if (std::filesystem::exists(m_path, ec)) {
    std::string reason;
    const std::optional<std::string> text = ReadWhole(m_path, reason);
    if (!text) return Fail(reason);
    ini = CIniFile::FromText(*text);
  } else if (ec) {
    return Fail(ec.message() + ": " + m_path.string());
  }
  ini.WriteInt(kSection, kKey, experimentId);
  PutChoice(ini);
  std::string reason;
  if (!ReplaceFile(m_path, ini.GetText(), 0644, &reason)) return Fail(reason);
  m_bSaved = true;
  m_nId = experimentId;
  // Only now that the saved file is in place may the temp file go.
  if (std::filesystem::equivalent(m_path, m_tempPath, ec)) return true;
  // Skipped above when both paths name the same file, since deleting it would remove what was just
  // saved. If the deletion fails, the result is false although the saved file is in place and
  // m_bSaved is already true.
  return DeleteTempFile();
}

bool CExperimentFile::Read() {
  std::string reason;
  const std::optional<std::string> text = ReadWhole(m_path, reason);
  if (!text) return Fail(reason);
  const CIniFile ini = CIniFile::FromText(*text);
  // A file without the key reads as id 0, not as a failure.
  m_nKey = ini.GetInt(kSection, kKey, 0);
  m_nId = m_nKey;
  // Files from before the choice was kept have no such section: nothing chosen.
  m_bHasChoice = ini.GetKeyCount(kMetrics) > 0;
  // Clears an earlier choice, so reading a second file cannot mix its zones with the first.
  m_choice = MetricChoice();
  if (m_bHasChoice) {
    m_choice.arenaBits = ini.GetInt(kMetrics, "Arena", 0) & kArenaBits;
    // Limits the loop whatever the file says: -3 becomes 0 and 5000 becomes 1000.
    const int zones = std::clamp(ini.GetInt(kMetrics, "ZoneCount", 0), 0, kMaxChoiceZones);
    for (int i = 0; i < zones; ++i) {
      const std::string n = std::to_string(i);
      std::string name = ini.GetString(kMetrics, "Zone" + n, "");
      // Gaps are closed up: if Zone1 of three is empty, Zone0 and Zone2 are written back as 0 and
      // 1.
      if (name.empty()) continue;
      m_choice.zones.emplace_back(std::move(name), ini.GetInt(kMetrics, "Bits" + n, 0) & kZoneBits);
    }
  }
  std::error_code ec;
  if (std::filesystem::equivalent(m_path, m_tempPath, ec)) {
    // The temp file itself was opened. Dropping the path sends later choices to the temp file and
    // makes WriteSaved fail for lack of a path.
    m_path.clear();
    m_bSaved = false;
  } else {
    m_bSaved = true;
  }
  return true;
}

// Rebuilds the temp file with the given id, the mark and the current choice, without changing
// m_nId.
bool CExperimentFile::MarkTempReported(int experimentId) {
  if (std::string refused = CheckFileTarget(m_tempPath); !refused.empty()) return Fail(refused);
  CIniFile ini;
  ini.WriteInt(kSection, kKey, experimentId);
  ini.WriteInt(kSection, kReportedKey, 1);
  PutChoice(ini);
  std::string reason;
  if (!ReplaceFile(m_tempPath, ini.GetText(), 0644, &reason)) return Fail(reason);
  return true;
}

bool CExperimentFile::TempFileNeedsNotice(const std::filesystem::path& userFolder) {
  const std::filesystem::path temp = userFolder / kTempFileName;
  std::error_code ec;
  // An error while checking for the file also counts as no notice.
  if (!std::filesystem::exists(temp, ec)) return false;
  std::string reason;
  const std::optional<std::string> text = ReadWhole(temp, reason);
  // One that cannot be read is still worth the notice.
  if (!text) return true;
  return CIniFile::FromText(*text).GetInt(kSection, kReportedKey, 0) == 0;
}

bool CExperimentFile::DeleteTempFile() {
  if (std::string refused = CheckFileTarget(m_tempPath); !refused.empty()) return Fail(refused);
  std::error_code ec;
  // A file that is already gone gives false without an error, so deleting twice succeeds.
  const bool removed = std::filesystem::remove(m_tempPath, ec);
  if (ec) return Fail(ec.message() + ": " + m_tempPath.string());
  std::string reason;
  // The folder is synced only when an entry was really removed, so that the deletion is on disk
  // before success is reported.
  if (removed && !SyncParentFolder(m_tempPath, &reason)) return Fail(reason);
  return true;
}

// Joins name and time with one underscore and adds the extension: "A" and "T" give "A_T" followed
// by kExtension.
std::string CExperimentFile::SavedFileName(std::string_view experimentName, std::string_view time) {
  return std::string(experimentName) + "_" + std::string(time) + kExtension;
}

}  // namespace kestrova
