/*
 * Checks shared ownership by counting destructor runs: the object dies once, when its last handle
 * lets go.
 */
#include "core/model/shared_ref.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// The counter lives outside the object, so it can still be read after destruction.
struct Counted {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() { ++*deaths_; }
  int* deaths_;
};

TEST(SharedRef, LastOfThreeHandlesDestroysTheObjectOnce) {
  int deaths = 0;
  {
    CSharedRef<Counted> a(new Counted(&deaths));
    CSharedRef<Counted> b(a);
    CSharedRef<Counted> c;
    c = b;
    EXPECT_EQ(a.GetRefCount(), 3);
    a.Reset();
    b.Reset();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(c.GetRefCount(), 1);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(SharedRef, SelfAssignmentKeepsTheCount) {
  int deaths = 0;
  CSharedRef<Counted> a(new Counted(&deaths));
  CSharedRef<Counted> b(a);
  CSharedRef<Counted>& alias = a;
  a = alias;
  // Releasing the old object before taking the new one must not end its life here.
  a = b;  // same holder
  EXPECT_EQ(a.GetRefCount(), 2);
  EXPECT_EQ(deaths, 0);
}

TEST(SharedRef, NullObjectStillHasAHolder) {
  CSharedRef<Counted> a(static_cast<Counted*>(nullptr));
  EXPECT_TRUE(a.IsNull());
  EXPECT_FALSE(a);
  // A wrapped null pointer counts as one handle, while a default handle has no holder and counts
  // 0.
  EXPECT_EQ(a.GetRefCount(), 1);
  a.Reset();
  EXPECT_EQ(a.GetRefCount(), 0);
  EXPECT_EQ(CSharedRef<Counted>().GetRefCount(), 0);
}

}  // namespace
}  // namespace kestrova
