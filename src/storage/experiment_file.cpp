/*
 * Moves an experiment's id between memory and its INI text through two paths, the temp file and
 * the saved file. WriteSaved replaces the saved file first and removes the temp file after it, so
 * a failure between the two steps leaves both. Read judges by which of the two it opened whether
 * the experiment counts as saved. Writers check the target before touching it, and failures go
 * through Fail, which keeps the reason.
 */
#include "storage/experiment_file.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "model/ini_file.h"
#include "platform/durable_sync.h"
#include "platform/file_target.h"
#include "platform/replace_file.h"

namespace kestrova {

namespace {

constexpr const char* kSection = "Experiment";
constexpr const char* kKey = "Key";
constexpr const char* kReportedKey = "Reported";

// Has to run straight after the failing call, as later library calls may change errno.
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
  if (in.bad()) {
    reason = "读取失败: " + path.string();
    return std::nullopt;
  }
  // An empty file gives an empty string, not nullopt, so only a failed read counts as an error.
  return text;
}

}  // namespace

CExperimentFile::CExperimentFile(const std::filesystem::path& userFolder)
    : m_tempPath(userFolder / kTempFileName) {}

CExperimentFile::CExperimentFile(const std::filesystem::path& userFolder,
                                 std::filesystem::path path)
    : m_path(std::move(path)), m_tempPath(userFolder / kTempFileName) {}

// The reason stays until the next failure replaces it, so GetLastError() says something only after
// a call that answered false.
bool CExperimentFile::Fail(std::string reason) {
  m_strError = std::move(reason);
  return false;
}

bool CExperimentFile::WriteTemp(int experimentId) {
  if (std::string refused = CheckFileTarget(m_tempPath); !refused.empty()) return Fail(refused);
  // Starting from an empty INI also drops a Reported mark left by MarkTempReported, so the temp
  // file counts for the notice again.
  CIniFile ini;
  ini.WriteInt(kSection, kKey, experimentId);
  std::string reason;
  if (!ReplaceFile(m_tempPath, ini.GetText(), 0644, &reason)) return Fail(reason);
  return true;
}

bool CExperimentFile::WriteSaved(int experimentId) {
  if (m_path.empty()) return Fail("实验文件没有路径");
  if (std::string refused = CheckFileTarget(m_path); !refused.empty()) return Fail(refused);
  CIniFile ini;
  std::error_code ec;
  if (std::filesystem::exists(m_path, ec)) {
    std::string reason;
    const std::optional<std::string> text = ReadWhole(m_path, reason);
    // Stopping here keeps a file that cannot be read from being replaced by one holding only the
    // key.
    if (!text) return Fail(reason);
    ini = CIniFile::FromText(*text);
  } else if (ec) {
    return Fail(ec.message() + ": " + m_path.string());
  }
  ini.WriteInt(kSection, kKey, experimentId);
  std::string reason;
  if (!ReplaceFile(m_path, ini.GetText(), 0644, &reason)) return Fail(reason);
  m_bSaved = true;
  // Only now that the saved file is in place may the temp file go.
  if (std::filesystem::equivalent(m_path, m_tempPath, ec)) return true;
  return DeleteTempFile();
}

bool CExperimentFile::Read() {
  std::string reason;
  const std::optional<std::string> text = ReadWhole(m_path, reason);
  if (!text) return Fail(reason);
  m_nKey = CIniFile::FromText(*text).GetInt(kSection, kKey, 0);
  std::error_code ec;
  // Compares the files themselves, not the path texts, so a link to temp.kestrova or another
  // spelling of its path is recognised too.
  if (std::filesystem::equivalent(m_path, m_tempPath, ec)) {
    m_path.clear();
    m_bSaved = false;
  } else {
    m_bSaved = true;
  }
  return true;
}

bool CExperimentFile::MarkTempReported(int experimentId) {
  if (std::string refused = CheckFileTarget(m_tempPath); !refused.empty()) return Fail(refused);
  CIniFile ini;
  ini.WriteInt(kSection, kKey, experimentId);
  ini.WriteInt(kSection, kReportedKey, 1);
  std::string reason;
  if (!ReplaceFile(m_tempPath, ini.GetText(), 0644, &reason)) return Fail(reason);
  return true;
}

bool CExperimentFile::TempFileNeedsNotice(const std::filesystem::path& userFolder) {
  const std::filesystem::path temp = userFolder / kTempFileName;
  std::error_code ec;
  if (!std::filesystem::exists(temp, ec)) return false;
  std::string reason;
  const std::optional<std::string> text = ReadWhole(temp, reason);
  // One that cannot be read is still worth the notice.
  if (!text) return true;
  // A file without the mark falls back to 0 and asks for the notice.
  return CIniFile::FromText(*text).GetInt(kSection, kReportedKey, 0) == 0;
}

bool CExperimentFile::DeleteTempFile() {
  if (std::string refused = CheckFileTarget(m_tempPath); !refused.empty()) return Fail(refused);
  std::error_code ec;
  // A missing file is no error: remove() gives false with ec clear, and there is no deletion to
  // sync.
  const bool removed = std::filesystem::remove(m_tempPath, ec);
  if (ec) return Fail(ec.message() + ": " + m_tempPath.string());
  std::string reason;
  if (removed && !SyncParentFolder(m_tempPath, &reason)) return Fail(reason);
  return true;
}

std::string CExperimentFile::SavedFileName(std::string_view experimentName, std::string_view time) {
  // For example, "maze" and "0930" give "maze_0930.kestrova".
  return std::string(experimentName) + "_" + std::string(time) + kExtension;
}

}  // namespace kestrova
