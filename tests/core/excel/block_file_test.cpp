// The block file gathers blocks in memory and writes them in runs: whatever
// order the blocks come in, the file must end up as if each had been written
// at once.
#include "core/excel/block_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "core/excel/xls_test_support.h"
#include "core/platform/sync_recorder.h"
#include "support/test_env.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using Block = std::array<std::uint8_t, CBlockFile::kBlockSize>;

Block Filled(std::uint8_t value) {
  Block b;
  b.fill(value);
  return b;
}

TEST(BlockFile, RunsLandAsSingleWritesWould) {
  test::TempDir dir;
  const fs::path path = dir.path() / "blocks.bin";
  const std::uint64_t far = CBlockFile::kRunLimit + 300;
  // Forward with gaps and back into the run; after the flush, a run behind
  // written blocks (the skipped 4 and 5 must keep what they hold); then past
  // the run's limit and back.
  const std::vector<std::pair<std::uint64_t, std::uint8_t>> writes = {
      {0, 1},  {1, 2}, {2, 3},    {0, 4},        {5, 5},   {9, 6},    {7, 7},        {3, 8},
      {6, 15}, {1, 9}, {far, 10}, {far - 1, 11}, {12, 12}, {200, 13}, {far + 5, 14}, {far, 16}};
  constexpr std::size_t kFlushAfter = 6;
  std::map<std::uint64_t, std::uint8_t> expected;
  CBlockFile file;
  ASSERT_TRUE(file.Create(path.string()));
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto [n, value] = writes[i];
    ASSERT_TRUE(file.WriteBlock(n, Filled(value).data())) << i;
    expected[n] = value;
    if (i == kFlushAfter) {
      ASSERT_TRUE(file.FlushWrites());
    }
    // Reads see every write, gathered or not.
    Block back{};
    ASSERT_TRUE(file.ReadBlock(n, back.data()));
    EXPECT_EQ(back, Filled(value)) << i;
  }
  Block back{};
  ASSERT_TRUE(file.ReadBlock(5, back.data()));
  EXPECT_EQ(back, Filled(5));
  EXPECT_FALSE(file.ReadBlock(far + 6, back.data()));
  EXPECT_EQ(file.BlockCount(), far + 6);
  ASSERT_TRUE(file.Close());

  const std::vector<std::uint8_t> bytes = test::ReadBytes(path);
  ASSERT_EQ(bytes.size(), (far + 6) * CBlockFile::kBlockSize);
  for (std::uint64_t n = 0; n < far + 6; ++n) {
    const auto found = expected.find(n);
    const std::uint8_t want = found == expected.end() ? 0 : found->second;
    for (std::size_t i = 0; i < CBlockFile::kBlockSize; i += 97)
      ASSERT_EQ(bytes[n * CBlockFile::kBlockSize + i], want) << "block " << n;
  }
}

// An export that says it is saved survives a power cut, over an earlier one too.
TEST(BlockFile, CloseSyncsTheFileThenRenamesThenSyncsTheFolder) {
  test::TempDir dir;
  const fs::path path = dir.path() / "结果.xls";
  for (std::uint8_t value : {1, 2}) {
    test::SyncRecorder recorder;
    CBlockFile file;
    ASSERT_TRUE(file.Create(path.string()));
    ASSERT_TRUE(file.WriteBlock(0, Filled(value).data()));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(test::CheckDurableWrite(recorder, path), "") << int(value);
  }
}

}  // namespace
}  // namespace kestrova
