/*
 * Tells the first running copy from later ones by whether a named semaphore already exists.
 */
#include "win32/instance_guard.h"

#include "core/instance_name.h"
#include "win32/handles.h"
#include "win32/unicode.h"

#include <windows.h>

namespace tarvello::win32 {

bool IsFirstInstance(std::string_view name) {
  static UniqueHandle held; // lives for the whole run
  UniqueHandle semaphore(CreateSemaphoreW(nullptr, 1, 1, Widen(SemaphoreName(name)).c_str()));
  if (semaphore && GetLastError() == ERROR_ALREADY_EXISTS) {
    return false;
  }
  // When the semaphore cannot be created, nothing is held and the answer is still true.
  if (semaphore) {
    held = std::move(semaphore);
  }
  return true;
}

} // namespace tarvello::win32
