// Switches the C locale to German for one test, so number texts that went
// through printf/atof would show "1,50" and fail.
#pragma once

#include <clocale>
#include <string>

namespace kestrova::test {

class GermanLocale {
 public:
  GermanLocale() : m_old(std::setlocale(LC_ALL, nullptr)) {
    m_ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~GermanLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;
  bool ok() const { return m_ok; }

 private:
  std::string m_old;
  bool m_ok = false;
};

}  // namespace kestrova::test
