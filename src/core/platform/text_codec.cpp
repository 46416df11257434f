/*
 * Converts text between UTF-8, GBK and UTF-16 through iconv, and measures or cuts UTF-8 by its
 * size in GBK. The four converters go through Convert, which borrows a descriptor from a
 * per-thread cache, and they return nullopt on failure, so partial output never reaches a caller.
 * GbkLength and FitsGbkField build on Utf8ToGbk for the whole text, while CutToGbkBytes converts
 * one character at a time and tolerates those GBK lacks. IsValidUtf8 decodes by hand, without
 * iconv.
 */
#include "core/platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kestrova {
namespace {

// One open descriptor per direction and thread: opening one costs far more
// than converting a short name, and names are converted in hot loops.
iconv_t Descriptor(const char* to, const char* from) {
  // The names are stored as pointers, not copied, so they must outlive the thread's cache; the
  // callers here pass string literals.
  struct Entry {
    const char* to;
    const char* from;
    iconv_t cd;
  };
  // Owns the descriptors and closes them when the thread ends, so users of Descriptor must not
  // close what they get. A descriptor carries conversion state, hence one cache per thread.
  struct Cache {
    std::vector<Entry> entries;
    ~Cache() {
      for (Entry& e : entries) ::iconv_close(e.cd);
    }
  };
  thread_local Cache cache;
  for (Entry& e : cache.entries) {
    if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) return e.cd;
  }
  iconv_t cd = ::iconv_open(to, from);
  if (cd != reinterpret_cast<iconv_t>(-1)) cache.entries.push_back({to, from, cd});
  return cd;
}

// Runs iconv over the whole input; fails on the first byte sequence that is
// invalid or cannot be represented in the target.
bool Convert(const char* to, const char* from, const char* in, std::size_t inLen, std::string& out,
             std::string* error) {
  iconv_t cd = Descriptor(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (error) *error = std::string("no conversion from ") + from + " to " + to;
    return false;
  }
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  out.clear();
  char* src = const_cast<char*>(in);
  std::size_t left = inLen;
  char buf[1024];
  bool ok = true;
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t rc = ::iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (rc == static_cast<std::size_t>(-1)) {
      // A full buffer is no failure: src and left have already advanced, so the next pass goes on
      // from there. For example, 3000 ASCII bytes make 6000 bytes of UTF-16LE, written as five
      // passes of 1024 and one of 880.
      if (errno == E2BIG) continue;
      if (error) {
        // iconv stops at the start of the offending sequence, so with 5 bytes given and 2 left the
        // error names byte 3, counted from 0.
        std::size_t at = inLen - left;
        *error = (errno == EILSEQ ? "character cannot be converted at byte "
                                  : "incomplete character at byte ") +
                 std::to_string(at);
      }
      ok = false;
      break;
    }
  }
  if (ok) {
    // A call without input writes whatever is needed to return to the initial state, which belongs
    // at the end of the text.
    char* dst = buf;
    std::size_t room = sizeof buf;
    ::iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
  }
  return ok;
}

// Length in bytes of the UTF-8 sequence starting with lead, 0 when invalid.
std::size_t Utf8SeqLen(unsigned char lead) {
  if (lead < 0x80) return 1;
  // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin overlong forms,
  // and 0xF5 upwards would exceed 0x10FFFF; they all end at 0.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = Utf8SeqLen(lead);
    if (n == 0 || i + n > text.size()) return false;
    // The mask keeps the payload bits of the lead, 0x0F for n = 3. E4 B8 AD gives 0x4, then 0x138,
    // then 0x4E2D.
    std::uint32_t cp = n == 1 ? lead : (lead & (0xFF >> (n + 1)));
    for (std::size_t k = 1; k < n; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0), values past 0x10FFFF and surrogates (ED A0
    // 80 is 0xD800). Overlong two-byte forms were already stopped by Utf8SeqLen.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8, std::string* error) {
  std::string out;
  if (!Convert("GBK", "UTF-8", utf8.data(), utf8.size(), out, error)) return std::nullopt;
  return out;
}

std::optional<std::string> GbkToUtf8(std::string_view gbk, std::string* error) {
  std::string out;
  if (!Convert("UTF-8", "GBK", gbk.data(), gbk.size(), out, error)) return std::nullopt;
  return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8, std::string* error) {
  std::string out;
  if (!Convert("UTF-16LE", "UTF-8", utf8.data(), utf8.size(), out, error)) return std::nullopt;
  // Units are built low byte first, so the result doesn't depend on the host's byte order: 2D 4E
  // becomes 0x4E2D.
  std::u16string r(out.size() / 2, u'\0');
  for (std::size_t i = 0; i < r.size(); ++i)
    r[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                 (static_cast<unsigned char>(out[2 * i + 1]) << 8));
  return r;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16, std::string* error) {
  std::string bytes;
  bytes.reserve(utf16.size() * 2);
  for (char16_t c : utf16) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  std::string out;
  if (!Convert("UTF-8", "UTF-16LE", bytes.data(), bytes.size(), out, error)) return std::nullopt;
  return out;
}

std::optional<std::size_t> GbkLength(std::string_view utf8) {
  auto gbk = Utf8ToGbk(utf8);
  if (!gbk) return std::nullopt;
  return gbk->size();
}

std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t n = Utf8SeqLen(static_cast<unsigned char>(utf8[i]));
    if (n == 0 || i + n > utf8.size()) break;  // invalid tail: cut there
    std::size_t cost = n == 1 ? 1 : 2;
    if (n == 4) {
      // Outside the BMP: GBK has no such characters; count as two bytes.
      cost = 2;
    } else if (n > 1) {
      // A character GBK lacks stays in the result, so a cut text can still be refused by
      // FitsGbkField.
      auto g = Utf8ToGbk(utf8.substr(i, n));
      cost = g ? g->size() : 2;
    }
    // Stops at the first character that doesn't fit, even if a later one would: "a中b" cut to 2
    // bytes gives "a".
    if (used + cost > maxBytes) break;
    used += cost;
    i += n;
  }
  return std::string(utf8.substr(0, i));
}

bool FitsGbkField(std::string_view utf8, std::size_t fieldSize) {
  // Without this check fieldSize - 1 would wrap to a huge limit and let any encodable text
  // through.
  if (fieldSize == 0) return false;
  auto len = GbkLength(utf8);
  return len && *len <= fieldSize - 1;
}

}  // namespace kestrova
