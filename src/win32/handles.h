#pragma once
// Owning wrappers for Windows handles.

#include <windows.h>

#include <utility>

namespace tarvello::win32 {

template <typename Handle, auto Release, Handle Invalid = Handle{}> class UniqueResource {
public:
  UniqueResource() = default;
  explicit UniqueResource(Handle handle) : handle_(handle) {}
  UniqueResource(const UniqueResource &) = delete;
  UniqueResource &operator=(const UniqueResource &) = delete;
  UniqueResource(UniqueResource &&other) noexcept : handle_(std::exchange(other.handle_, Invalid)) {}
  UniqueResource &operator=(UniqueResource &&other) noexcept {
    if (this != &other) {
      Reset(std::exchange(other.handle_, Invalid));
    }
    return *this;
  }
  ~UniqueResource() { Reset(); }

  void Reset(Handle handle = Invalid) {
    if (handle_ != Invalid) {
      Release(handle_);
    }
    handle_ = handle;
  }
  [[nodiscard]] Handle Get() const { return handle_; }
  [[nodiscard]] bool Valid() const { return handle_ != Invalid; }
  explicit operator bool() const { return Valid(); }

private:
  Handle handle_ = Invalid;
};

namespace detail {
inline void CloseKernelHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseFind(HANDLE h) { ::FindClose(h); }
inline void DeleteGdiObject(HGDIOBJ h) { ::DeleteObject(h); }
inline void DestroyWindowHandle(HWND h) { ::DestroyWindow(h); }
} // namespace detail

// Handles that are null when empty (events, semaphores, processes, threads).
using UniqueHandle = UniqueResource<HANDLE, detail::CloseKernelHandle>;

// Handles that are INVALID_HANDLE_VALUE when empty (files, searches) need a
// run-time sentinel, which a template argument cannot carry; these two wrap it.
class UniqueFile {
public:
  UniqueFile() = default;
  explicit UniqueFile(HANDLE h) : handle_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  [[nodiscard]] HANDLE Get() const { return handle_.Get(); }
  explicit operator bool() const { return handle_.Valid(); }
  void Reset() { handle_.Reset(); }

private:
  UniqueHandle handle_;
};

class UniqueFind {
public:
  explicit UniqueFind(HANDLE h) : handle_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  explicit operator bool() const { return handle_.Valid(); }

private:
  UniqueResource<HANDLE, detail::CloseFind> handle_;
};

template <typename T> using UniqueGdi = UniqueResource<T, detail::DeleteGdiObject>;
using UniqueWindow = UniqueResource<HWND, detail::DestroyWindowHandle>;

// A memory device context that puts back what it had selected before it goes.
class MemoryDc {
public:
  MemoryDc() : dc_(CreateCompatibleDC(nullptr)) {}
  MemoryDc(const MemoryDc &) = delete;
  MemoryDc &operator=(const MemoryDc &) = delete;
  ~MemoryDc() {
    if (previous_ != nullptr) {
      SelectObject(dc_, previous_);
    }
    DeleteDC(dc_);
  }
  HDC Select(HBITMAP bitmap) {
    HGDIOBJ old = SelectObject(dc_, bitmap);
    if (previous_ == nullptr) {
      previous_ = old;
    }
    return dc_;
  }

private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

} // namespace tarvello::win32
