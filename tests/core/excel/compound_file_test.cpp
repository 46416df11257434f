// The compound-file writer, read back by olefile (defects raised) and checked
// byte by byte against the layout the workbook export relies on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/excel/compound_file.h"
#include "core/excel/xls_test_support.h"
#include "support/test_env.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::Pattern;
using test::ReadBytes;
using test::U16;
using test::U32;

constexpr std::size_t kBlock = 512;

// The file offset of block n.
std::size_t At(std::size_t block) { return (block + 1) * kBlock; }

// FAT entry e, found through the header's DIFAT slots and the DIFAT sectors.
std::uint32_t Fat(const std::vector<std::uint8_t>& f, std::uint32_t e) {
  // A 512-byte FAT sector holds 128 entries of 4 bytes, so entry 13952 is entry 0 of sector 109,
  // the first one the header has no slot for.
  std::uint32_t sector = e / 128;
  std::uint32_t fatBlock;
  if (sector < 109) {
    fatBlock = U32(f, 76 + 4 * sector);
  } else {
    sector -= 109;
    std::uint32_t difat = U32(f, 68);
    // A DIFAT sector names 127 FAT sectors and keeps the number of the next DIFAT sector in its
    // last 4 bytes. Each turn follows that link and drops the 127 passed over.
    while (sector >= 127) {
      difat = U32(f, At(difat) + 4 * 127);
      sector -= 127;
    }
    fatBlock = U32(f, At(difat) + 4 * sector);
  }
  return U32(f, At(fatBlock) + 4 * (e % 128));
}

// Directory entry i, all in block 1 for these files.
std::size_t Entry(std::size_t i) { return At(1) + 128 * i; }

// The stream has to be made before it is filled, as WriteFile gives kNotFound for an unknown name.
// Length and seed also tell the checker which bytes to expect.
bool WriteOne(const fs::path& path, std::size_t length, std::uint32_t seed) {
  CCompoundFile file;
  if (!file.Create(path.string())) return false;
  if (file.MakeStream("Workbook") != CCompoundFile::kOk) return false;
  const auto data = Pattern(length, seed);
  if (file.WriteFile("Workbook", data.data(), data.size()) != CCompoundFile::kOk) return false;
  return file.Close();
}

// The size the layout gives for one stream of length L.
std::size_t ExpectedFileSize(std::size_t L) {
  // Short streams are kept in 64-byte mini sectors, packed into blocks. 300 bytes take 5 mini
  // sectors, or 320 bytes, hence one block and a file of 5 * 512 = 2560 bytes.
  if (L < 4096) {
    const std::size_t mini = (L + 63) / 64;
    const std::size_t blocks = (mini * 64 + kBlock - 1) / kBlock;
    return (blocks + 4) * kBlock;  // header, FAT, directory, mini-FAT, mini stream
  }
  const std::size_t n = (L + kBlock - 1) / kBlock;
  std::size_t fat = 1, difat = 0;
  // A FAT sector spends one of its 128 entries on itself, which leaves 127 for data, directory and
  // DIFAT sectors. DIFAT sectors need entries too, so both counts are worked out together: 126
  // data blocks and the directory fill one FAT sector, 127 need two.
  while (fat * 127 < n + 1 + difat) {
    ++fat;
    difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
  }
  return (1 + n + fat + difat + 1) * kBlock;
}

// Gives an empty string on success and the checker's output otherwise, so a comparison with ""
// prints the reason for a failure. Streams are given as name=length:seed.
std::string CheckWithOlefile(const fs::path& path, const std::vector<std::string>& streams) {
  std::vector<std::string> args{path.string(), "--exact"};
  args.insert(args.end(), streams.begin(), streams.end());
  std::string output;
  const int rc = test::RunChecker("cfb_check.py", args, &output);
  return rc == 0 ? std::string() : "olefile: rc " + std::to_string(rc) + "\n" + output;
}

struct LayoutCase {
  const char* name;
  std::size_t length;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class CompoundFileLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CompoundFileLayout, ReadsBackWithTheLayoutsSize) {
  test::TempDir dir;
  const fs::path path = dir.path() / "book.xls";
  const std::size_t L = GetParam().length;
  ASSERT_TRUE(WriteOne(path, L, 17));
  EXPECT_EQ(fs::file_size(path), ExpectedFileSize(L));
  EXPECT_EQ(CheckWithOlefile(path, {"Workbook=" + std::to_string(L) + ":17"}), "");

  const auto f = ReadBytes(path);
  EXPECT_EQ(U16(f, 26), 3);  // major version
  EXPECT_EQ(U16(f, 30), 9);  // 512-byte sectors
  EXPECT_EQ(U32(f, 56), 4096u);
  // Root Entry, then "Workbook", then two free entries.
  EXPECT_EQ(U16(f, Entry(0) + 64), 22);
  EXPECT_EQ(f[Entry(0) + 66], 5);
  EXPECT_EQ(f[Entry(0) + 67], 1);
  EXPECT_EQ(U32(f, Entry(0) + 76), 1u);
  EXPECT_EQ(f[Entry(1) + 66], 2);
  EXPECT_EQ(U32(f, Entry(1) + 68), kNoStream);
  EXPECT_EQ(U32(f, Entry(1) + 72), kNoStream);
  EXPECT_EQ(U32(f, Entry(1) + 120), L);
  // Unused entries fill up the block. Their links must be kNoStream, since 0 would point at the
  // root.
  for (std::size_t e : {2u, 3u}) {
    for (std::size_t link : {68u, 72u, 76u}) EXPECT_EQ(U32(f, Entry(e) + link), kNoStream);
    EXPECT_EQ(U16(f, Entry(e) + 64), 0);
    EXPECT_EQ(U32(f, Entry(e) + 116), 0u);
  }
  if (L >= 4096) {
    EXPECT_EQ(U32(f, Entry(0) + 116), kEndOfChain);
    EXPECT_EQ(U32(f, Entry(0) + 120), 0u);
    EXPECT_EQ(U32(f, Entry(1) + 116), 2u);
    EXPECT_EQ(U32(f, 60), kEndOfChain);  // no mini-FAT
    EXPECT_EQ(U32(f, 64), 0u);
    // The chain runs through every block but the FAT and DIFAT sectors.
    std::uint32_t block = 2, count = 1;
    // A FAT entry holds the number of the next block. The chain must climb, which also keeps this
    // loop from circling, and blocks it jumps over must be marked as FAT or DIFAT sectors.
    for (std::uint32_t next; (next = Fat(f, block)) != kEndOfChain; block = next, ++count) {
      ASSERT_GT(next, block);
      for (std::uint32_t skipped = block + 1; skipped < next; ++skipped) {
        const std::uint32_t kind = Fat(f, skipped);
        ASSERT_TRUE(kind == kFatSect || kind == kDifSect) << skipped;
      }
    }
    EXPECT_EQ(count, (L + kBlock - 1) / kBlock);
    // The last data block also ends the file; the header and the block itself make it block + 2.
    // For 4096 bytes the chain is 2 to 9, so 11 * 512 = 5632.
    EXPECT_EQ((block + 2) * kBlock, f.size());
  } else {
    const std::uint32_t mini = static_cast<std::uint32_t>((L + 63) / 64);
    // The root's start and size describe the whole mini stream, rounded up to 64 bytes, while
    // Workbook starts at mini sector 0 and keeps its true length.
    EXPECT_EQ(U32(f, Entry(0) + 116), 2u);
    EXPECT_EQ(U32(f, Entry(0) + 120), 64 * mini);
    EXPECT_EQ(U32(f, Entry(1) + 116), 0u);
    EXPECT_EQ(U32(f, 60), 3u);  // the mini-FAT sector
    EXPECT_EQ(U32(f, 64), 1u);
    EXPECT_EQ(Fat(f, 3), kEndOfChain);
    // For 300 bytes mini is 5: entries 0 to 3 hold 1 to 4, entry 4 ends the chain and 5 to 127 are
    // free.
    for (std::uint32_t k = 0; k < 128; ++k) {
      const std::uint32_t want = k + 1 < mini ? k + 1 : k + 1 == mini ? kEndOfChain : kFreeSect;
      ASSERT_EQ(U32(f, At(3) + 4 * k), want) << k;
    }
    // Mini stream chain 2, 4, 5, ...; zero after the data.
    std::vector<std::uint32_t> chain{2};
    while (Fat(f, chain.back()) != kEndOfChain) chain.push_back(Fat(f, chain.back()));
    ASSERT_EQ(chain.size(), (64 * mini + kBlock - 1) / kBlock);
    for (std::size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(chain[i], i + 3);
    const std::size_t last = At(chain.back());
    // Starts at the first byte after the data in the last block: 300 for 300 bytes, 4095 - 7 * 512
    // = 511 for 4095.
    for (std::size_t i = L - (chain.size() - 1) * kBlock; i < kBlock; ++i)
      ASSERT_EQ(f[last + i], 0) << i;
  }
}

// 13842 blocks fill the 109 FAT sectors the header can name; one more needs a
// DIFAT sector, and 16 MB needs a second one.
INSTANTIATE_TEST_SUITE_P(Lengths, CompoundFileLayout,
                         ::testing::Values(LayoutCase{"Mini300", 300}, LayoutCase{"Mini4095", 4095},
                                           LayoutCase{"Blocks4096", 4096},
                                           LayoutCase{"Blocks126", 126 * kBlock},
                                           LayoutCase{"Blocks127", 127 * kBlock},
                                           LayoutCase{"LastWithoutDifat", 13842 * kBlock},
                                           LayoutCase{"FirstDifat", 13843 * kBlock - 100},
                                           LayoutCase{"SixteenMegabytes", 16u << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixed numbers, independent of ExpectedFileSize. The shorter stream gives the larger file: 4096
// bytes make 11 blocks with the header, 4095 make 12 because of the mini-FAT.
TEST(CompoundFile, LayoutExamples) {
  test::TempDir dir;
  const fs::path path = dir.path() / "a.xls";
  ASSERT_TRUE(WriteOne(path, 4096, 1));
  EXPECT_EQ(fs::file_size(path), 5632u);
  ASSERT_TRUE(WriteOne(path, 4095, 1));
  EXPECT_EQ(fs::file_size(path), 6144u);

  // 127 data blocks and the directory are one entry too many for a single FAT sector. The second
  // lies at block 128, the first block it covers, so the chain jumps from 127 to 129.
  ASSERT_TRUE(WriteOne(path, 127 * kBlock, 1));
  auto f = ReadBytes(path);
  EXPECT_EQ(U32(f, 44), 2u);    // FAT sectors
  EXPECT_EQ(U32(f, 80), 128u);  // DIFAT slot 1
  EXPECT_EQ(U32(f, 84), kFreeSect);
  EXPECT_EQ(Fat(f, 128), kFatSect);
  EXPECT_EQ(Fat(f, 127), 129u);
  EXPECT_EQ(Fat(f, 129), kEndOfChain);

  // The 110th FAT sector lies at 109 * 128 = 13952. The header's slots are used up, so the first
  // DIFAT slot names it; the next slot is free and the last word ends the DIFAT chain.
  ASSERT_TRUE(WriteOne(path, 13843 * kBlock, 1));
  f = ReadBytes(path);
  EXPECT_EQ(U32(f, 44), 110u);
  EXPECT_EQ(U32(f, 68), 13953u);  // first DIFAT sector, right after the 110th FAT sector
  EXPECT_EQ(U32(f, 72), 1u);
  EXPECT_EQ(Fat(f, 13952), kFatSect);
  EXPECT_EQ(Fat(f, 13953), kDifSect);
  EXPECT_EQ(U32(f, At(13953)), 13952u);
  EXPECT_EQ(U32(f, At(13953) + 4), kFreeSect);
  EXPECT_EQ(U32(f, At(13953) + 4 * 127), kEndOfChain);
}

TEST(CompoundFile, StatusCodes) {
  test::TempDir dir;
  CCompoundFile file;
  const char byte = 'x';
  EXPECT_EQ(file.MakeStream("Workbook"), CCompoundFile::kWriteFailed);  // not open
  ASSERT_TRUE(file.Create((dir.path() / "s.cfb").string()));
  EXPECT_EQ(file.MakeStream(std::string(31, 'n')), CCompoundFile::kOk);
  // The 64-byte name field holds 32 UTF-16 units with the closing zero, so 31 characters are the
  // most that fit. The limit also holds for a storage in the middle of a path.
  EXPECT_EQ(file.MakeStream(std::string(32, 'n')), CCompoundFile::kNameTooLong);
  EXPECT_EQ(file.MakeStream("a\\" + std::string(32, 's') + "\\b"), CCompoundFile::kNameTooLong);
  EXPECT_EQ(file.MakeStream("Workbook"), CCompoundFile::kOk);
  EXPECT_EQ(file.MakeStream("Workbook"), CCompoundFile::kNameExists);
  EXPECT_EQ(file.MakeStorage("Workbook"), CCompoundFile::kNameExists);
  // A stream can't serve as a storage for other entries. WriteFile, below, makes neither a missing
  // stream nor a missing storage.
  EXPECT_EQ(file.MakeStream("Workbook\\inner"), CCompoundFile::kNameExists);
  EXPECT_EQ(file.WriteFile("Never", &byte, 1), CCompoundFile::kNotFound);
  EXPECT_EQ(file.WriteFile("Missing\\Workbook", &byte, 1), CCompoundFile::kNotFound);
  EXPECT_EQ(file.MakeStream(""), CCompoundFile::kBadName);
  EXPECT_EQ(file.MakeStream("\xff\xfe"), CCompoundFile::kBadName);
  EXPECT_EQ(file.WriteFile("Workbook", &byte, 1), CCompoundFile::kOk);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(
      CheckWithOlefile(dir.path() / "s.cfb", {std::string(31, 'n') + "=0:0", "Workbook=1:120"}),
      "");
}

// Many entries: sorted directory, storages made on the way, relative,
// absolute and ".." paths, a directory of several blocks, and every storage's
// children reachable through the links.
TEST(CompoundFile, NestedStoragesReadBack) {
  test::TempDir dir;
  const fs::path path = dir.path() / "tree.cfb";
  struct Stream {
    const char* make;  // as made
    const char* read;  // as olefile names it
    std::size_t length;
  };
  const std::vector<Stream> streams{
      {"Workbook", "Workbook", 5000},
      {"b", "b", 10},
      {"A", "A", 64},
      {"ab", "ab", 4095},
      {"Zz", "Zz", 0},
      {"Data\\x", "Data/x", 700},
      {"Data\\yy", "Data/yy", 9000},
      {"\\Data\\Sub\\deep", "Data/Sub/deep", 33},
      {"Data\\.\\Sub\\..\\zz", "Data/zz", 1},
      {"Data\\w", "Data/w", 2},
      {"Data\\vvv", "Data/vvv", 100},
      {"Data\\u", "Data/u", 3},
      {"统计", "统计", 129},
  };
  CCompoundFile file;
  ASSERT_TRUE(file.Create(path.string()));
  ASSERT_EQ(file.MakeStorage("Empty"), CCompoundFile::kOk);
  for (const Stream& s : streams) ASSERT_EQ(file.MakeStream(s.make), CCompoundFile::kOk) << s.make;
  std::vector<std::string> expected;
  std::uint32_t seed = 1;
  // A seed of its own for each stream makes swapped contents show up.
  for (const Stream& s : streams) {
    const auto data = Pattern(s.length, seed);
    ASSERT_EQ(file.WriteFile(s.make, data.data(), data.size()), CCompoundFile::kOk) << s.make;
    expected.push_back(std::string(s.read) + "=" + std::to_string(s.length) + ":" +
                       std::to_string(seed++));
  }
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(CheckWithOlefile(path, expected), "");

  // Entries after the root: shorter names first, then by UTF-16 units.
  const auto f = ReadBytes(path);
  std::vector<std::u16string> names;
  // Follows the directory's own FAT chain from the header, four entries to a block.
  for (std::uint32_t block = U32(f, 48); block != kEndOfChain; block = Fat(f, block)) {
    for (int i = 0; i < 4; ++i) {
      const std::size_t at = At(block) + 128 * i;
      std::u16string name;
      // The stored length is in bytes and counts the closing zero: "A" has 4, so only k = 0 is
      // read. A free entry has 0 and gives no name.
      for (std::size_t k = 0; k + 2 < U16(f, at + 64); k += 2) name += char16_t(U16(f, at + k));
      if (!name.empty()) names.push_back(name);
    }
  }
  ASSERT_EQ(names.size(), streams.size() + 4);  // the root and the storages Empty, Data, Sub
  EXPECT_EQ(names[0], u"Root Entry");
  // Starts at 2 because the root stays first, outside the order. The order runs over the whole
  // directory, not storage by storage: "b" comes before "ab".
  for (std::size_t i = 2; i < names.size(); ++i) {
    EXPECT_TRUE(names[i - 1].size() < names[i].size() ||
                (names[i - 1].size() == names[i].size() && names[i - 1] < names[i]))
        << i;
  }
}

// Runs body in a child process whose files may not grow past limit bytes.
int InChildWithFileLimit(rlim_t limit, const std::function<bool()>& body) {
  // The limit applies to a whole process, so a child takes it and the other tests keep theirs.
  // With SIGXFSZ ignored, a write over the limit returns an error instead of killing the child,
  // and _exit keeps the child from returning into the test runner.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{};
    ::getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives -1, so a crash can't pass for the 0 that means a reported
  // failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CompoundFileFailure, FailedWriteLeavesTheOldFile) {
  test::TempDir dir;
  const fs::path path = dir.path() / "old.xls";
  std::ofstream(path) << "the old export";
  // A write past 64 KB fails with EFBIG, as on a full disk.
  const int rc = InChildWithFileLimit(64 * 1024, [&] {
    CCompoundFile file;
    // True stands for a wrong success, so a failure in this setup fails the test as well.
    if (!file.Create(path.string()) || file.MakeStream("Workbook") != CCompoundFile::kOk)
      return true;
    const auto data = Pattern(1 << 20, 3);
    const bool written = file.WriteFile("Workbook", data.data(), data.size()) == CCompoundFile::kOk;
    const bool closed = file.Close();
    // Neither call may report success: after a failed write, Close must fail too and leave the old
    // file in place.
    return written || closed;
  });
  EXPECT_EQ(rc, 0) << "the failed write or close was reported as success";
  EXPECT_EQ(ReadText(path), "the old export");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

TEST(CompoundFileFailure, DevFullAndMissingFolderFail) {
  test::TempDir dir;
  CCompoundFile file;
  // /dev/full is written in place (a rename would replace the device) and
  // refuses the very first block.
  EXPECT_FALSE(file.Create("/dev/full"));
  EXPECT_FALSE(file.Close());
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  EXPECT_FALSE(file.Create((dir.path() / "no" / "such.xls").string()));
  EXPECT_FALSE(file.Create(dir.path().string()));  // a folder
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(CompoundFileFailure, ReplacesThroughLinkKeepingPermissions) {
  test::TempDir dir;
  const fs::path real = dir.path() / "real.xls";
  const fs::path link = dir.path() / "link.xls";
  std::ofstream(real) << "old";
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);
  // Writing through the link must replace its target: the link stays a link, and real.xls gets the
  // new contents but keeps its mode of 0640.
  ASSERT_TRUE(WriteOne(link, 300, 9));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::file_size(real), ExpectedFileSize(300));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The file and the link alone: no temporary file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(CompoundFileFailure, DiscardedOrUnclosedFiles) {
  test::TempDir dir;
  const fs::path path = dir.path() / "d.xls";
  std::ofstream(path) << "keep";
  {
    CCompoundFile file;
    ASSERT_TRUE(file.Create(path.string()));
    EXPECT_EQ(ReadText(path), "keep");  // nothing replaced before Close
    // After Discard the destructor has nothing left to put in place, so the old text survives the
    // end of this block.
    file.Discard();
  }
  EXPECT_EQ(ReadText(path), "keep");
  {
    CCompoundFile file;  // the destructor closes, which puts the file in place
    ASSERT_TRUE(file.Create(path.string()));
    ASSERT_EQ(file.MakeStream("Workbook"), CCompoundFile::kOk);
  }
  EXPECT_EQ(CheckWithOlefile(path, {"Workbook=0:0"}), "");
}

}  // namespace
}  // namespace kestrova
