/*
 * Checks win32::IsFirstInstance against named semaphores that the tests create themselves, after
 * the call or before it.
 */
#include "win32/handles.h"
#include "win32/instance_guard.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

TEST(InstanceGuard, BackslashesInTheNameBecomeExclamationMarks) {
  ASSERT_TRUE(win32::IsFirstInstance("Tarvello test\\guard\\name"));
  // The guard's semaphore now exists under the changed name.
  win32::UniqueHandle same(CreateSemaphoreW(nullptr, 1, 1, L"Tarvello test!guard!name"));
  ASSERT_TRUE(same);
  // Creating an existing semaphore still returns a valid handle, so only the last error shows the
  // name was taken.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

TEST(InstanceGuard, ANameAlreadyHeldIsNotFirst) {
  // This handle stays open through the call below, keeping the name taken.
  win32::UniqueHandle other(CreateSemaphoreW(nullptr, 1, 1, L"Tarvello test held"));
  ASSERT_TRUE(other);
  EXPECT_FALSE(win32::IsFirstInstance("Tarvello test held"));
}

} // namespace
} // namespace tarvello
