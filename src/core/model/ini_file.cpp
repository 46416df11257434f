/*
 * Parses INI text into ordered sections, answers lookups through hash indexes and rebuilds the
 * text. Parsing goes through AddKeyLine, AddOtherLine and AddSection, which keep indexes and
 * vectors in step; the typed writers all pass through WriteString to SetValue. The indexes hold
 * positions, and indexed lines and sections are neither removed nor reordered, so growing or
 * copying the vectors keeps them valid. Values are stored raw and are trimmed and unquoted only
 * when read. Once a file is bound, each write saves the whole text and is taken back if saving
 * fails.
 */
#include "core/model/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "core/platform/number_text.h"
#include "core/platform/replace_file.h"
#include "core/platform/text_codec.h"

namespace kestrova {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// What the private-profile reader makes of a stored value.
std::string_view Unquote(std::string_view raw) {
  std::string_view v = Trim(raw);
  // The size test keeps a lone quote character as a value. Blanks inside the quotes survive,
  // because trimming happens before the pair is removed and not again after.
  if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back()) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return v;
}

// A value that the reader would trim or unquote is wrapped in one pair of
// double quotes, which the reader removes again.
std::string Quote(std::string_view value) {
  if (value.empty()) return std::string();
  // A quote at either end is enough to wrap. The value "a" with its own quotes is stored as ""a"",
  // and the reader strips one pair and gets "a" back.
  if (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front()) ||
      IsQuote(value.back())) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    quoted += value;
    quoted += '"';
    return quoted;
  }
  return std::string(value);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A ']' would end the header early when the text is parsed again, and outer blanks would be
// trimmed away, so the section would come back under another name.
bool IsValidSectionName(std::string_view s) {
  return !s.empty() && !HasLineBreak(s) && s.find(']') == std::string_view::npos &&
         !IsBlank(s.front()) && !IsBlank(s.back());
}

// An '=' would move the split between key and value, a leading '[' would turn the line into a
// header, and an empty key is the mark of a non-key line.
bool IsValidKeyName(std::string_view s) {
  return !s.empty() && !HasLineBreak(s) && s.find('=') == std::string_view::npos &&
         s.front() != '[' && !IsBlank(s.front()) && !IsBlank(s.back());
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return false;  // a folder opens but throws at the first read
  }
  return !in.bad();
}

}  // namespace

CIniFile::~CIniFile() = default;

// Only a to z change. Bytes of multi-byte UTF-8 characters lie above 127 and pass through, so the
// result does not depend on the locale.
std::string CIniFile::Fold(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

CIniFile CIniFile::FromText(std::string_view text) {
  CIniFile ini;
  Section current;
  // Lines ahead of the first header gather in a section without one. It is left out of the index,
  // so lookups do not see its keys, yet GetText writes it back.
  current.hasHeader = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a line end this steps past the size and ends the loop; a text that
    // does end in a line break yields no extra empty line.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // Drops the headerless start section when nothing preceded the first header, but keeps a
      // named section that has no lines.
      if (current.hasHeader || !current.lines.empty() || !current.tail.empty())
        ini.AddSection(std::move(current));
      current = Section();
      std::string_view name = trimmed.substr(1);
      // Text after the ']' is dropped; without a ']' the rest of the line is the name.
      std::size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      current.name = std::string(Trim(name));
      continue;
    }
    // The first '=' splits, so "a=b=c" is key "a" with value "b=c". A line with nothing but blanks
    // before it has no key and is kept as raw text.
    std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && !Trim(line.substr(0, eq)).empty()) {
      AddKeyLine(current,
                 Line{std::string(Trim(line.substr(0, eq))), std::string(line.substr(eq + 1)), {}});
    } else {
      AddOtherLine(current, std::string(line));
    }
  }
  if (current.hasHeader || !current.lines.empty() || !current.tail.empty())
    ini.AddSection(std::move(current));
  return ini;
}

void CIniFile::AddKeyLine(Section& section, Line line) {
  // The held-back lines now lie before a key, so they move into lines first. With key a, a
  // comment, then key b, the comment lands at index 1 and b at index 2.
  for (std::string& raw : section.tail) section.lines.push_back(Line{{}, {}, std::move(raw)});
  section.tail.clear();
  // Must run before the push, while size() is still the new line's index. A repeated key keeps its
  // first index; the later line stays in the text but is not looked up.
  section.keys.try_emplace(Fold(line.key), section.lines.size());
  section.lines.push_back(std::move(line));
}

void CIniFile::AddOtherLine(Section& section, std::string raw) {
  section.tail.push_back(std::move(raw));
}

void CIniFile::AddSection(Section section) {
  // A repeated section name likewise stays in the text, while reads and writes go to the first
  // one.
  if (section.hasHeader) m_firstSection.try_emplace(Fold(section.name), m_sections.size());
  m_sections.push_back(std::move(section));
}

bool CIniFile::Open(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::string text;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    if (!ReadWholeFile(path, text)) return false;
  } else {
    // O_EXCL makes the call fail if the file appeared since the exists check, so content that was
    // not read is not taken for an empty file. Mode 0600 limits it to its owner.
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
  }
  *this = FromText(text);
  // Set after the assignment above, which replaces the whole object including its path. The
  // failure returns come earlier and leave the object and its old binding alone.
  m_path = path;
  return true;
}

int CIniFile::GetSectionCount() const {
  int count = 0;
  // Repeated headers count separately, so this can exceed the number of distinct names.
  for (const Section& s : m_sections) count += s.hasHeader ? 1 : 0;
  return count;
}

int CIniFile::GetKeyCount(std::string_view section) const {
  const Section* s = FindSection(section);
  return s == nullptr ? 0 : static_cast<int>(s->keys.size());
}

// Each line gets CRLF, so a text loaded with LF ends comes out converted even if nothing was
// written.
std::string CIniFile::GetText() const {
  std::string out;
  for (const Section& s : m_sections) {
    if (s.hasHeader) {
      out += '[';
      out += s.name;
      out += "]\r\n";
    }
    for (const Line& line : s.lines) {
      if (line.key.empty()) {
        out += line.raw;
      } else {
        out += line.key;
        out += '=';
        out += line.value;
      }
      out += "\r\n";
    }
    for (const std::string& raw : s.tail) {
      out += raw;
      out += "\r\n";
    }
  }
  return out;
}

// The pointer holds only until a write adds a section, which may move the vector's contents.
const CIniFile::Section* CIniFile::FindSection(std::string_view name) const {
  auto it = m_firstSection.find(Fold(Trim(name)));
  return it == m_firstSection.end() ? nullptr : &m_sections[it->second];
}

const std::string* CIniFile::FindRaw(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return nullptr;
  auto it = s->keys.find(Fold(Trim(key)));
  return it == s->keys.end() ? nullptr : &s->lines[it->second].value;
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const std::string* raw = FindRaw(section, key);
  if (raw == nullptr) return defaultValue;
  long long v = AtoI(Unquote(*raw));
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

std::string CIniFile::GetString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  const std::string* raw = FindRaw(section, key);
  std::string_view value = raw == nullptr ? std::string_view() : Unquote(*raw);
  // A stored pair of quotes with nothing between them is empty after unquoting and gives the
  // default too.
  if (value.empty()) return std::string(defaultValue);
  if (value.size() <= kMaxValueBytes) {
    // Every UTF-8 text this short fits 259 GBK bytes (GBK never takes more bytes
    // than UTF-8 for the same text), so only long values need the count.
    return std::string(value);
  }
  return CutToGbkBytes(value, kMaxValueBytes);
}

float CIniFile::GetFloat(std::string_view section, std::string_view key, float defaultValue) const {
  // The default takes the same path as a stored value, so a default of 1.239 comes back as 1.24.
  std::string text = GetString(section, key, FormatFloat2(defaultValue));
  const double v = AtoF(text);
  // Narrowing a finite double beyond the float range is undefined.
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

void CIniFile::SetValue(std::string_view section, std::string_view key, std::string value) {
  auto it = m_firstSection.find(Fold(section));
  if (it == m_firstSection.end()) {
    Section s;
    s.name = std::string(section);
    AddKeyLine(s, Line{std::string(key), std::move(value), {}});
    AddSection(std::move(s));
    return;
  }
  Section& s = m_sections[it->second];
  if (auto found = s.keys.find(Fold(key)); found != s.keys.end()) {
    // Only the indexed line changes; a later duplicate of the key keeps its old text.
    s.lines[found->second].value = std::move(value);
    return;
  }
  // After the last key, ahead of the trailing non-key lines (ahead of all of
  // them in a section without keys).
  s.lines.push_back(Line{std::string(key), std::move(value), {}});
  // The line is already in place here, hence size() - 1, whereas AddKeyLine indexes before it
  // pushes.
  s.keys.try_emplace(Fold(key), s.lines.size() - 1);
}

bool CIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // Checked before anything changes, so a refused write leaves text and file untouched.
  if (!IsValidSectionName(section) || !IsValidKeyName(key) || HasLineBreak(value)) return false;
  if (m_path.empty()) {
    SetValue(section, key, Quote(value));
    return true;
  }
  // Save writes the text of this object, so the change has to be made first; the copy is what a
  // failed save restores. Each write to a bound file therefore costs a copy and a rewrite of the
  // whole text.
  CIniFile before = *this;
  SetValue(section, key, Quote(value));
  if (Save()) return true;
  *this = std::move(before);
  return false;
}

bool CIniFile::WriteInt(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, FormatInt(value));
}

bool CIniFile::WriteFloat(std::string_view section, std::string_view key, float value) {
  return WriteString(section, key, FormatFloat2(value));
}

bool CIniFile::Save() const { return ReplaceFile(m_path, GetText(), std::nullopt); }

}  // namespace kestrova
