// A class's CheckInvariants() as a gtest assertion (always true in a build
// without it, NDEBUG), and Checked(object)->Call(...), which runs it once the
// call's whole expression is done.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kestrova {

template <class T>
::testing::AssertionResult Sound(const T& object) {
#ifndef NDEBUG
  std::string why;
  if (!object.CheckInvariants(&why)) return ::testing::AssertionFailure() << why;
#else
  (void)object;
#endif
  return ::testing::AssertionSuccess();
}

template <class T>
class CCheckedCall {
 public:
  explicit CCheckedCall(T& object) : m_object(object) {}
  ~CCheckedCall() { EXPECT_TRUE(Sound(m_object)); }
  CCheckedCall(const CCheckedCall&) = delete;
  CCheckedCall& operator=(const CCheckedCall&) = delete;
  T* operator->() const { return &m_object; }

 private:
  T& m_object;
};

template <class T>
CCheckedCall<T> Checked(T& object) {
  return CCheckedCall<T>(object);
}

}  // namespace kestrova
