// Debug builds check a class's CheckInvariants() when a mutator returns, by
// any path: a guard made at the top of the mutator runs the check as it goes
// out of scope, and a breach aborts with the class and what failed, so a test
// run fails at the call that broke it. Builds with NDEBUG compile it out.
#pragma once

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace kestrova {

template <class T>
class CInvariantGuard {
 public:
  CInvariantGuard(const T& object, const char* className)
      : m_object(object), m_className(className), m_nUnwinding(std::uncaught_exceptions()) {}
  ~CInvariantGuard() {
    // A mutator that throws promises nothing about the state it leaves.
    if (std::uncaught_exceptions() > m_nUnwinding) return;
    std::string why;
    if (!m_object.CheckInvariants(&why)) {
      std::fprintf(stderr, "%s: invariant broken: %s\n", m_className, why.c_str());
      std::abort();
    }
  }
  CInvariantGuard(const CInvariantGuard&) = delete;
  CInvariantGuard& operator=(const CInvariantGuard&) = delete;

 private:
  const T& m_object;
  const char* m_className;
  int m_nUnwinding;
};

}  // namespace kestrova

#define KESTROVA_INVARIANTS_ON_RETURN(className) \
  const ::kestrova::CInvariantGuard<className> invariantGuard_(*this, #className)
#else
#define KESTROVA_INVARIANTS_ON_RETURN(className) static_cast<void>(0)
#endif
