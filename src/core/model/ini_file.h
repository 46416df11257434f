// An INI text with the lookup rules of the Windows private-profile functions,
// held in memory. Structured database columns (zones, key tables, event logs,
// designs) are the bytes of such a text; the experiment pointer file is one on
// disk. Invariants:
// - sections and keys keep the order in which they were first written; a write
//   to an existing key replaces its value in place;
// - section and key names match without regard to ASCII letter case; the first
//   section or key of a name wins;
// - the text is written with CRLF line ends, "[name]" and "key=value" lines;
// - a value read back is trimmed of outer blanks and loses one pair of enclosing
//   quotes, so a written value that would be changed by that is quoted first;
// - a value read back holds at most 259 bytes (GBK count, cut between
//   characters), as the 260-byte buffer of the original readers did;
// - looking up or writing a key takes constant time (an index of sections and
//   of each section's keys beside the ordered lines), so reading a stored
//   text is linear in its length whatever it holds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrova {

class CIniFile {
 public:
  static constexpr std::size_t kMaxValueBytes = 259;

  CIniFile() = default;
  virtual ~CIniFile();

  // Parses INI bytes (CRLF or LF line ends). Lines that are neither a section
  // nor a key are kept as they are.
  static CIniFile FromText(std::string_view text);

  // Binds a file: an existing one is read, a missing one is created empty.
  // Every later write is saved to it at once (under a temporary name, then
  // renamed into place). False for an empty path or a file that cannot be read
  // or created.
  bool Open(const std::filesystem::path& path);
  const std::filesystem::path& GetPath() const { return m_path; }

  // The whole text, CRLF line ends. Empty when nothing was ever written.
  std::string GetText() const;
  bool IsEmpty() const { return m_sections.empty(); }
  int GetSectionCount() const;
  // Distinct keys of the section (0 when there is none): what a stored count
  // of values in it can at most honestly claim.
  int GetKeyCount(std::string_view section) const;

  // Missing key: the default; present: the leading decimal number of the value
  // (0 when it has none), clamped to the int range.
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
  // Missing or empty value: the default.
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const;
  // The default goes through "%.2f" first, as the original reader formatted it.
  float GetFloat(std::string_view section, std::string_view key, float defaultValue) const;

  // False for an empty or malformed name, or a value holding CR or LF, or when
  // a bound file cannot be saved (the text then stays as it was).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInt(std::string_view section, std::string_view key, int value);      // "%d"
  bool WriteFloat(std::string_view section, std::string_view key, float value);  // "%.2f"

 private:
  struct Line {
    std::string key;    // empty for a line that is not a key line
    std::string value;  // raw text after '=', as stored
    std::string raw;    // the line itself when it is not a key line
  };
  // Lines up to the section's last key, then the non-key lines after it: a
  // new key is appended to lines, so it lands after the last key and ahead of
  // trailing blank lines, and the indexes of earlier lines never move.
  struct Section {
    std::string name;
    bool hasHeader = true;  // false only for lines before the first section
    std::vector<Line> lines;
    std::vector<std::string> tail;
    std::unordered_map<std::string, std::size_t> keys;  // folded key -> first line
  };

  static std::string Fold(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  const std::string* FindRaw(std::string_view section, std::string_view key) const;
  void AddSection(Section section);
  static void AddKeyLine(Section& section, Line line);
  static void AddOtherLine(Section& section, std::string raw);
  void SetValue(std::string_view section, std::string_view key, std::string value);
  bool Save() const;

  std::filesystem::path m_path;
  std::vector<Section> m_sections;
  std::unordered_map<std::string, std::size_t> m_firstSection;  // folded name -> index
};

}  // namespace kestrova
