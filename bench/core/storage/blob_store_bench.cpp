// Storing and loading the two large blobs through the database layer, against
// the same bytes in a plain file with fsync: a 45,000-sample track (4 + 40 N
// bytes) and a 640 x 480 x 3 background. Both sides sync to disk on every
// store; loads read what the page cache (the engine's, or the kernel's) holds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_database.h"
#include "core/storage/ado_connection.h"
#include "core/storage/statement.h"
#include "core/storage/transaction.h"

namespace kestrova {
namespace {

// 1,800,004 bytes: a 4-byte head and 40 bytes for each of 45,000 samples.
constexpr std::size_t kTrackBytes = 4 + 40 * 45000;
constexpr std::size_t kBackgroundBytes = 640 * 480 * 3;

// Fills the buffer from a linear congruential generator with a fixed seed, so equal sizes give
// equal bytes on every run and the database and the plain file store the same content. The
// unsigned arithmetic wraps by definition.
std::vector<std::byte> MakeBytes(std::size_t n) {
  std::vector<std::byte> bytes(n);
  unsigned x = 12345;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    // Bits 16 to 23 are taken because the low bits of such a generator repeat after short periods.
    // The first state is 3554416254, which gives the byte 220.
    b = static_cast<std::byte>(x >> 16);
  }
  return bytes;
}

// A database (and a folder for the plain files) on the same disk, made once.
using Place = BenchDatabase;

// Built on the first call and shared by every benchmark here, so rows or files one of them leaves
// behind are still there for the next. It is torn down at program exit.
Place& GetPlace() {
  static Place place;
  return place;
}

// One stored track: its row and its samples, in one transaction; -1 on failure.
long long StoreTrack(CAdoConnection& db, const std::vector<std::byte>& samples) {
  // Opened before the first insert so that both rows belong to one commit, and thus to one sync to
  // disk; the early returns below leave without calling Commit.
  CTransaction transaction(db);
  CStatement row = db.PrepareForTable(
      "TrackRecord",
      "INSERT INTO TrackRecord (MouseName, VideoSourceType, VideoSourcePath, TrackName, "
      "PlatformName, VideoRecord, TrackDuration) VALUES (?1, 0, '15', ?2, ?3, 0, 600)");
  row.BindText(1, "A组-动物 1").BindText(2, "track").BindText(3, "maze");
  if (!row.Execute()) return -1;
  // Taken before the second insert, which may itself change the connection's last id; the samples
  // row needs the id of the track row.
  long long id = db.LastInsertId();
  CStatement blob = db.PrepareForTable(
      "TrackSamples", "INSERT INTO TrackSamples (TrackRecordID, TrackSet) VALUES (?1, ?2)");
  if (!blob.BindInt(1, id).BindBlob(2, samples).Execute()) return -1;
  // The id is handed out only once the commit has succeeded, so a positive result means both rows
  // were stored.
  return transaction.Commit() ? id : -1;
}

// Returns false when no row has the id, and then leaves out as it was.
bool LoadTrack(CAdoConnection& db, long long id, std::vector<std::byte>& out) {
  CStatement s = db.PrepareForTable("TrackSamples",
                                    "SELECT TrackSet FROM TrackSamples WHERE TrackRecordID = ?1");
  if (s.BindInt(1, id).Next() != CStatement::Step::Row) return false;
  auto bytes = s.GetBlob(0);
  // Copies the blob into the caller's buffer, so the bytes outlive the statement. Reusing one
  // buffer across calls avoids a new allocation on each load.
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// Works like StoreTrack: the parent row first, then the blob under its id, both in one
// transaction, with -1 on failure.
long long StoreBackground(CAdoConnection& db, const std::vector<std::byte>& picture) {
  CTransaction transaction(db);
  CStatement row = db.PrepareForTable(
      "PlatformSetting", "INSERT INTO PlatformSetting (PlatformName, Arithmetic) VALUES (?1, 1)");
  if (!row.BindText(1, "maze").Execute()) return -1;
  long long id = db.LastInsertId();
  CStatement blob = db.PrepareForTable(
      "PlatformBackground",
      "INSERT INTO PlatformBackground (PlatformSettingID, BackGroundPicture) VALUES (?1, ?2)");
  if (!blob.BindInt(1, id).BindBlob(2, picture).Execute()) return -1;
  return transaction.Commit() ? id : -1;
}

// The counterpart of LoadTrack for the picture, with the same copy into out and the same result
// when the row is absent.
bool LoadBackground(CAdoConnection& db, long long id, std::vector<std::byte>& out) {
  CStatement s = db.PrepareForTable(
      "PlatformBackground",
      "SELECT BackGroundPicture FROM PlatformBackground WHERE PlatformSettingID = ?1");
  if (s.BindInt(1, id).Next() != CStatement::Step::Row) return false;
  auto bytes = s.GetBlob(0);
  out.assign(bytes.begin(), bytes.end());
  return true;
}

constexpr const char* kRemoveTrack = "DELETE FROM TrackRecord WHERE TrackRecordID = ?1";
constexpr const char* kRemoveBackground =
    "DELETE FROM PlatformSetting WHERE PlatformSettingID = ?1";

// Both delete texts take the id as their only parameter, ?1. Deleting an id that matches no row is
// not an error in SQLite.
bool Remove(CAdoConnection& db, const char* sql, long long id) {
  CStatement s = db.Prepare(sql);
  return s.BindInt(1, id).Execute();
}

bool WriteFileSynced(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
  // O_TRUNC empties an existing file, so each store writes the full content instead of overwriting
  // old bytes in place.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure, and fsync runs only after a complete write. The descriptor
  // is closed in either case.
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool ReadFile(const std::filesystem::path& path, std::vector<std::byte>& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Seeking to the end yields the size; the position must then go back to the start, or the read
  // would return nothing.
  off_t size = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  out.resize(static_cast<std::size_t>(size));
  // Only a single read that delivers the whole file counts as success.
  const bool ok = ::read(fd, out.data(), out.size()) == size;
  ::close(fd);
  return ok;
}

// Whether the bytes stored under id read back as they were written.
template <typename Load>
bool ReadsBack(CAdoConnection& db, long long id, const std::vector<std::byte>& bytes, Load load) {
  std::vector<std::byte> out;
  // The id is tested first, so the -1 of a failed store never reaches the loader. load is
  // LoadTrack or LoadBackground.
  return id > 0 && load(db, id, out) && out == bytes;
}

void BM_TrackSetStore(benchmark::State& state) {
  Place& place = GetPlace();
  auto samples = MakeBytes(kTrackBytes);
  const long long first = StoreTrack(*place.db, samples);
  // The trial row is removed within the same condition, so the timed loop starts without it and a
  // failed delete also skips the benchmark.
  if (!ReadsBack(*place.db, first, samples, LoadTrack) || !Remove(*place.db, kRemoveTrack, first)) {
    state.SkipWithError("the samples do not read back as stored");
    return;
  }
  for (auto _ : state) {
    long long id = StoreTrack(*place.db, samples);
    // The delete is kept out of the measured time. It runs on every pass so that the tables do not
    // grow and slow down later inserts.
    state.PauseTiming();
    Remove(*place.db, kRemoveTrack, id);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTrackBytes));
}

void BM_TrackSetLoad(benchmark::State& state) {
  Place& place = GetPlace();
  // The argument selects the variant: 0 reads through a warm page cache, 1 drops the connection's
  // cached pages before each load.
  bool cold = state.range(0) != 0;
  const auto samples = MakeBytes(kTrackBytes);
  long long id = StoreTrack(*place.db, samples);
  if (!ReadsBack(*place.db, id, samples, LoadTrack)) {
    state.SkipWithError("the samples do not read back as stored");
    return;
  }
  std::vector<std::byte> out;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      sqlite3_db_release_memory(place.db->Handle());  // decrypt every page again
      state.ResumeTiming();
    }
    // out keeps its capacity from pass to pass, so after the first load the copy needs no
    // allocation.
    benchmark::DoNotOptimize(LoadTrack(*place.db, id, out));
    benchmark::DoNotOptimize(out.data());
  }
  // Loads leave the row in place, so one delete at the end clears it for the benchmarks that
  // follow.
  Remove(*place.db, kRemoveTrack, id);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTrackBytes));
}

void BM_BackgroundStore(benchmark::State& state) {
  Place& place = GetPlace();
  auto picture = MakeBytes(kBackgroundBytes);
  const long long first = StoreBackground(*place.db, picture);
  // The same trial as for the track: store, compare and delete one picture before timing starts.
  if (!ReadsBack(*place.db, first, picture, LoadBackground) ||
      !Remove(*place.db, kRemoveBackground, first)) {
    state.SkipWithError("the picture does not read back as stored");
    return;
  }
  for (auto _ : state) {
    long long id = StoreBackground(*place.db, picture);
    state.PauseTiming();
    Remove(*place.db, kRemoveBackground, id);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBackgroundBytes));
}

void BM_BackgroundLoad(benchmark::State& state) {
  Place& place = GetPlace();
  bool cold = state.range(0) != 0;
  const auto picture = MakeBytes(kBackgroundBytes);
  long long id = StoreBackground(*place.db, picture);
  if (!ReadsBack(*place.db, id, picture, LoadBackground)) {
    state.SkipWithError("the picture does not read back as stored");
    return;
  }
  std::vector<std::byte> out;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      // Without this, pages kept in the connection's cache would answer the load. It is done with
      // the timer paused, so only the reload is measured.
      sqlite3_db_release_memory(place.db->Handle());
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(LoadBackground(*place.db, id, out));
    benchmark::DoNotOptimize(out.data());
  }
  Remove(*place.db, kRemoveBackground, id);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBackgroundBytes));
}

void BM_PlainFileStore(benchmark::State& state) {
  Place& place = GetPlace();
  // The size comes from the registration, so one function serves as the baseline for both the
  // track and the background.
  std::size_t n = static_cast<std::size_t>(state.range(0));
  auto bytes = MakeBytes(n);
  std::filesystem::path file = place.dir / "plain.bin";
  std::vector<std::byte> back;
  if (!WriteFileSynced(file, bytes) || !ReadFile(file, back) || back != bytes) {
    state.SkipWithError("the file does not read back as written");
    return;
  }
  std::filesystem::remove(file);
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteFileSynced(file, bytes));
    state.PauseTiming();
    // Removed untimed, so each timed store creates the file afresh, as each database store inserts
    // new rows.
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_PlainFileLoad(benchmark::State& state) {
  Place& place = GetPlace();
  std::size_t n = static_cast<std::size_t>(state.range(0));
  std::filesystem::path file = place.dir / "plain-load.bin";
  // Written once; the loop only reads it back, normally from the kernel's page cache.
  const auto bytes = MakeBytes(n);
  std::vector<std::byte> out;
  if (!WriteFileSynced(file, bytes) || !ReadFile(file, out) || out != bytes) {
    state.SkipWithError("the file does not read back as written");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadFile(file, out));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// Benchmarks run in the order they are registered, so each database figure is followed by its
// plain-file counterpart of the same size. Wall time is needed because a thread waiting in a sync
// uses hardly any CPU time.
BENCHMARK(BM_TrackSetStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFileStore)->Arg(kTrackBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrackSetLoad)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainFileLoad)->Arg(kTrackBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackgroundStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFileStore)->Arg(kBackgroundBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackgroundLoad)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainFileLoad)->Arg(kBackgroundBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
