// Locale-free number <-> text. Qt sets the C locale from the environment, so
// printf/atof would write and read "1,24" under a German locale; every
// conversion in the program goes through these instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

std::string FormatInt(long long value);                                          // "%d"
std::string FormatFixed(double value, int decimals);                             // "%.Nf"
inline std::string FormatFloat2(double value) { return FormatFixed(value, 2); }  // "%.2f"
inline std::string FormatFloat6(double value) { return FormatFixed(value, 6); }  // "%f"
std::string FormatGeneral(double value, int precision = 6);                      // "%g"

// Strict: the whole text (leading and trailing blanks allowed) must be a number.
std::optional<long long> ParseInt(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// A number as a user types it into a numeric field: an optional '-', then
// digits with at most one point ("25.3", "-0.5", ".5"), blanks around it
// allowed; no exponent, no "inf". With partial, the beginnings of one pass
// too ("", "-", "12."), which is what an edit may hold while it is typed.
bool IsPlainDecimal(std::string_view text, bool partial = false);

// Lenient, as atoi/atof read: leading blanks, the longest numeric prefix, 0 when
// there is none. Used where stored texts were written by older versions.
long long AtoI(std::string_view text);
double AtoF(std::string_view text);

}  // namespace kestrova
