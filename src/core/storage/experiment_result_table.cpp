/*
 * Creates experiment rows, rewrites their columns one at a time and opens a stored experiment with
 * its platform, design and tracks. The single-column savers funnel into UpdateColumn, which looks
 * the row up and writes it inside one transaction; the design and the track list are first turned
 * into INI text. Opening goes the other way: the row is copied out, its statement released, and
 * then platform, design and tracks are loaded in that order. The caller's result is filled only
 * after the last load has succeeded.
 */
#include "core/storage/experiment_result_table.h"

#include <climits>
#include <optional>

#include "core/model/animal_info_text.h"
#include "core/model/experiment_design.h"
#include "core/model/ini_file.h"
#include "core/model/platform_setting.h"
#include "core/model/track_id_list_text.h"
#include "core/platform/number_text.h"
#include "core/storage/ado_connection.h"
#include "core/storage/database_schema.h"
#include "core/storage/experiment.h"
#include "core/storage/platform_store.h"
#include "core/storage/row_reader.h"
#include "core/storage/statement.h"
#include "core/storage/statement_steps.h"
#include "core/storage/track_set_loader.h"
#include "core/storage/transaction.h"

namespace kestrova {

namespace {

constexpr std::string_view kTable = "ExperimentResult";
constexpr const char* kCreateFailed = "创建实验异常";
constexpr const char* kOpenFailed = "打开实验异常";
constexpr const char* kNameFailed = "修改实验名称异常";
constexpr const char* kDiscriptionFailed = "修改实验描述信息异常";
constexpr const char* kPlatformFailed = "修改平台名称异常";
constexpr const char* kAnimalInfoFailed = "修改动物信息异常";
constexpr const char* kTrackListFailed = "更新轨迹记录异常";
constexpr const char* kFindFailed = "查找实验异常";

// Pads on the left and never cuts: 7 at width 2 with '0' gives "07", while a number already wider
// than the width is returned whole.
std::string Padded(int value, std::size_t width, char fill) {
  std::string digits = FormatInt(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), fill);
  return digits;
}

}  // namespace

CExperimentResultTable::CExperimentResultTable(CAdoConnection& connection)
    : m_connection(connection) {}

CExperimentResultTable::~CExperimentResultTable() = default;

std::string CExperimentResultTable::FormatTime(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions: 5 March 2024, 09:07:03 gives
  // "20240305090703".
  return Padded(local.tm_year + 1900, 4, ' ') + Padded(local.tm_mon + 1, 2, '0') +
         Padded(local.tm_mday, 2, '0') + Padded(local.tm_hour, 2, '0') +
         Padded(local.tm_min, 2, '0') + Padded(local.tm_sec, 2, '0');
}

std::unique_ptr<CExperiment> CExperimentResultTable::CreateExperiment() {
  return CreateExperiment(std::time(nullptr));
}

std::unique_ptr<CExperiment> CExperimentResultTable::CreateExperiment(std::time_t now) {
  // Formatted once, so the stored row and the returned object carry the same text.
  const std::string time = FormatTime(now);
  CStatement s =
      m_connection.PrepareForTable(kTable, "INSERT INTO ExperimentResult (Time) VALUES (?1)");
  if (!s.IsValid()) return nullptr;
  s.BindText(1, time);
  if (!ExecuteOrShow(m_connection, s, kCreateFailed)) return nullptr;
  // The id belongs to the latest insert on this connection, so it has to be read before anything
  // else inserts through it.
  const long long id = m_connection.LastInsertId();
  // Row ids are 64 bits wide but experiments carry an int; a larger id would change its value in
  // the cast below.
  if (id <= 0 || id > INT_MAX) {
    m_connection.ShowError(kCreateFailed);
    return nullptr;
  }
  auto experiment = std::make_unique<CExperiment>(static_cast<int>(id), this);
  experiment->SetTime(time);
  return experiment;
}

bool CExperimentResultTable::FindExperiment(int id) {
  CStatement s =
      m_connection.PrepareForTable(kTable, "SELECT 1 FROM ExperimentResult WHERE id = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, id);
  return NextOrShow(m_connection, s, kFindFailed) == CStatement::Step::Row;
}

bool CExperimentResultTable::UpdateColumn(int id, std::string_view column, std::string_view value,
                                          bool asBlob, const char* message) {
  // Opened before the lookup so that the check and the write belong to the same transaction. The
  // early returns leave without a commit.
  CTransaction transaction(m_connection);
  // An UPDATE that matches no row still succeeds in SQL, so a missing id has to be caught here.
  if (!FindExperiment(id)) return false;
  // The column name is one of our own constants, never outside text.
  CStatement s = m_connection.PrepareForTable(
      kTable, "UPDATE ExperimentResult SET " + std::string(column) + " = ?2 WHERE id = ?1");
  if (!s.IsValid()) return false;
  // Parameters are bound by their number, not by their place in the text: ?1 is the id although ?2
  // comes first in the statement.
  s.BindInt(1, id);
  // The two INI columns are written as blobs, matching TryBytes in OpenExperiment; the plain
  // columns are text and are read with TryText.
  if (asBlob) {
    s.BindBlob(2, value);
  } else {
    s.BindText(2, value);
  }
  // The commit is tried only after the update ran; a failure of either one shows the caller's
  // message.
  if (!s.Execute() || !transaction.Commit()) {
    m_connection.ShowError(message);
    return false;
  }
  return true;
}

bool CExperimentResultTable::UpdateName(int id, std::string_view name) {
  return UpdateColumn(id, "Name", name, false, kNameFailed);
}

bool CExperimentResultTable::UpdateDiscription(int id, std::string_view text) {
  return UpdateColumn(id, "Discription", text, false, kDiscriptionFailed);
}

bool CExperimentResultTable::UpdatePlatformName(int id, std::string_view name) {
  return UpdateColumn(id, "PlatformName", name, false, kPlatformFailed);
}

bool CExperimentResultTable::SaveAnimalInfo(int id, const CExperimentDesign& design) {
  CIniFile ini;
  // The text is built before the database is touched, so a design that cannot be written leaves
  // the stored one as it was.
  if (!WriteAnimalInfo(design, ini)) {
    m_connection.ShowError(kAnimalInfoFailed);
    return false;
  }
  return UpdateColumn(id, "AnimalInfo", ini.GetText(), true, kAnimalInfoFailed);
}

bool CExperimentResultTable::SaveTrackRecordResult(int id, const std::vector<int>& trackIds) {
  CIniFile ini;
  if (!WriteTrackIdList(trackIds, ini)) {
    m_connection.ShowError(kTrackListFailed);
    return false;
  }
  return UpdateColumn(id, "TrackRecordResult", ini.GetText(), true, kTrackListFailed);
}

bool CExperimentResultTable::OpenExperiment(int id, CPlatformStore& platforms,
                                            ITrackSetLoader& tracks,
                                            const CPlatformSetting* currentPlatform,
                                            OpenedExperiment& out) {
  CStatement s = m_connection.PrepareForTable(
      kTable,
      "SELECT Name, Time, Discription, PlatformName, AnimalInfo, TrackRecordResult "
      "FROM ExperimentResult WHERE id = ?1");
  if (!s.IsValid()) return false;
  s.BindInt(1, id);
  if (NextOrShow(m_connection, s, kOpenFailed) != CStatement::Step::Row) return false;

  const CRowReader row(s, *CDatabaseSchema::FindTable(DatabaseKind::User, kTable));
  auto experiment = std::make_unique<CExperiment>(id, this);
  if (auto v = row.TryText("Name")) experiment->SetName(*v);
  if (auto v = row.TryText("Time")) experiment->SetTime(*v);
  if (auto v = row.TryText("Discription")) experiment->SetDiscription(*v);
  // These are owned strings, so they stay usable after the statement is released below.
  const std::optional<std::string> platformName = row.TryText("PlatformName");
  const std::optional<std::string> designText = row.TryBytes("AnimalInfo");
  const std::optional<std::string> trackText = row.TryBytes("TrackRecordResult");
  s = CStatement();  // the row is read: no statement stays open during the loads

  std::unique_ptr<CPlatformSetting> platform;
  bool platformMissing = false;
  bool unreadable = false;
  // A null and an empty name both mean that the row names no platform: platform stays null and
  // platformMissing stays false.
  if (platformName && !platformName->empty()) {
    experiment->SetPlatformName(*platformName);
    platform = platforms.LoadPlatform(*platformName);
    platformMissing = !platform;
    // A null from LoadPlatform does not tell a deleted platform from a refused one. If the name is
    // still stored, both flags end up true; if it is gone, only platformMissing does.
    unreadable = platformMissing && platforms.PlatformExists(*platformName);
  }

  std::unique_ptr<CExperimentDesign> design;
  if (designText && !ReadAnimalInfo(CIniFile::FromText(*designText), design)) {
    m_connection.ShowError(kOpenFailed);
    return false;
  }
  // Covers a null column as well as a text that was read without yielding a design.
  if (!design) design = std::make_unique<CExperimentDesign>();

  std::vector<int> ids;
  if (trackText && !ReadTrackIdList(CIniFile::FromText(*trackText), ids)) {
    m_connection.ShowError(kOpenFailed);
    return false;
  }
  // Three cases: the loaded platform; null when the row names one that did not load, since the
  // current platform is not the one named; the current platform when the row names none.
  const CPlatformSetting* trackPlatform =
      platform ? platform.get() : (platformMissing ? nullptr : currentPlatform);
  if (!tracks.LoadTracks(ids, trackPlatform)) return false;
  // Moving the unique_ptr into out.design below does not move the design itself, so this pointer
  // stays valid for as long as the caller keeps out.design.
  tracks.SetExperimentDesign(design.get());

  // Nothing before this point writes to out, so a failed open leaves the caller's struct as it
  // was.
  out.experiment = std::move(experiment);
  out.platform = std::move(platform);
  out.design = std::move(design);
  out.platformMissing = platformMissing;
  out.platformUnreadable = unreadable;
  return true;
}

}  // namespace kestrova
