// The video view's invariant check as a gtest assertion (always true in a
// build without it), and Checked(view)->Call(...), which runs it once the
// call's whole expression is done.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "view/video_view_controller.h"

namespace kestrova {

inline ::testing::AssertionResult Sound(const CVideoViewController& view) {
#ifndef NDEBUG
  std::string why;
  if (!view.CheckInvariants(&why)) return ::testing::AssertionFailure() << why;
#else
  (void)view;
#endif
  return ::testing::AssertionSuccess();
}

class CheckedView {
 public:
  explicit CheckedView(CVideoViewController& view) : m_view(view) {}
  ~CheckedView() { EXPECT_TRUE(Sound(m_view)); }
  CheckedView(const CheckedView&) = delete;
  CheckedView& operator=(const CheckedView&) = delete;
  CVideoViewController* operator->() const { return &m_view; }

 private:
  CVideoViewController& m_view;
};

inline CheckedView Checked(CVideoViewController& view) { return CheckedView(view); }

}  // namespace kestrova
