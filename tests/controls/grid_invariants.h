// The grid model's invariant check as a gtest assertion; always passes in a
// build without the check (NDEBUG).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controls/grid_model.h"

namespace kestrova {

inline ::testing::AssertionResult Sound(const CGridModel& model) {
#ifndef NDEBUG
  std::string why;
  if (!model.CheckInvariants(&why)) return ::testing::AssertionFailure() << why;
#else
  (void)model;
#endif
  return ::testing::AssertionSuccess();
}

}  // namespace kestrova
