// Reading a stored INI text: parsing and looking up every key must stay linear
// in the text's length (target: a 1 MB text of 50,000 keys in at most 50 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/model/ini_file.h"

namespace kestrova {
namespace {

struct Text {
  std::string bytes;
  std::vector<std::string> sections;
  std::vector<std::string> keys;
};

// 50 sections of 1,000 keys, values padded so the text is about 1 MB.
const Text& Sample() {
  static const Text text = [] {
    Text t;
    for (int s = 0; s < 50; ++s) t.sections.push_back("Section" + std::to_string(s));
    for (int k = 0; k < 1000; ++k) t.keys.push_back("AnimalField" + std::to_string(k));
    for (const std::string& section : t.sections) {
      t.bytes += "[" + section + "]\r\n";
      for (const std::string& key : t.keys) t.bytes += key + "=v012\r\n";
    }
    return t;
  }();
  return text;
}

void BM_ReadIniTextOf50000Keys(benchmark::State& state) {
  const Text& text = Sample();
  std::size_t bytes = 0;
  for (auto _ : state) {
    CIniFile ini = CIniFile::FromText(text.bytes);
    bytes = 0;
    for (const std::string& section : text.sections) {
      for (const std::string& key : text.keys) bytes += ini.GetString(section, key, "").size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  // Every key's four-byte value was found.
  if (bytes != 4 * text.sections.size() * text.keys.size())
    state.SkipWithError("not every key reads back its value");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.bytes.size()));
  state.counters["text_bytes"] = static_cast<double>(text.bytes.size());
}
BENCHMARK(BM_ReadIniTextOf50000Keys)->Unit(benchmark::kMillisecond);

// Writing the same keys one by one, as the design and zone writers do.
void BM_WriteIniTextOf50000Keys(benchmark::State& state) {
  const Text& text = Sample();
  std::string written;
  for (auto _ : state) {
    CIniFile ini;
    for (const std::string& section : text.sections) {
      for (const std::string& key : text.keys) ini.WriteString(section, key, "v012");
    }
    written = ini.GetText();
    benchmark::DoNotOptimize(written.size());
  }
  const CIniFile back = CIniFile::FromText(written);
  if (back.GetString(text.sections.back(), text.keys.back(), "") != "v012")
    state.SkipWithError("the written text does not read back");
}
BENCHMARK(BM_WriteIniTextOf50000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
