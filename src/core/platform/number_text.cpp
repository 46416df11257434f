/*
 * Converts numbers with to_chars and from_chars, which ignore the locale. Reading comes in two
 * kinds: the strict parsers trim the text and demand that all of it is used, while the lenient
 * ones strip leading blanks and a sign, then stop at the first character that does not fit.
 * IsPlainDecimal only judges the form of a text and converts nothing.
 */
#include "core/platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kestrova {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// As atoi and atof begin: leading white space skipped, then one sign taken
// off; true when it was '-'.
bool TakeLeadingSign(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  // The sign is taken off here because from_chars does not accept a '+'.
  const bool neg = !text.empty() && text.front() == '-';
  if (!text.empty() && (neg || text.front() == '+')) text.remove_prefix(1);
  return neg;
}

std::string NonFinite(double v) {
  // A NaN compares false with everything, so its sign has to come from signbit.
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  return v < 0 ? "-inf" : "inf";
}

}  // namespace

std::string FormatInt(long long value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no NUL; the end pointer gives the length.
  return std::string(buf, r.ptr);
}

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (decimals < 0) decimals = 0;
  // The largest double has 309 digits before the point, so with a sign and the point 89 decimals
  // still fit. Anything longer gives "0" below.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::string FormatGeneral(double value, int precision) {
  if (!std::isfinite(value)) return NonFinite(value);
  // As in printf, a precision of 0 counts as 1.
  if (precision <= 0) precision = 1;
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::optional<long long> ParseInt(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // "12a" stops at the 'a' and is refused, as is a value too large for long long.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // Exponents and "inf" pass here, unlike in IsPlainDecimal.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

bool IsPlainDecimal(std::string_view text, bool partial) {
  // Blanks are not trimmed from a partial text, so " 5" passes only as a finished one.
  text = partial ? text : Trim(text);
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  bool point = false;
  bool digit = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // "-." holds no digit and passes only as partial; "12." passes either way.
  return digit || partial;
}

long long AtoI(std::string_view text) {
  const bool neg = TakeLeadingSign(text);
  long long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // Saturates instead of failing. The lowest value also comes this way: without its sign,
  // 9223372036854775808 is one too large, and INT64_MIN is the right answer.
  if (r.ec == std::errc::result_out_of_range) return neg ? INT64_MIN : INT64_MAX;
  if (r.ec != std::errc()) return 0;
  return neg ? -v : v;
}

double AtoF(std::string_view text) {
  const bool neg = TakeLeadingSign(text);
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return 0.0;
  return neg ? -v : v;
}

}  // namespace kestrova
