#pragma once
// Owners for Windows handles: one template, and a line for each kind of handle
// saying how it is released and which value means "none".

#include <windows.h>

#include <ole2.h>

#include <utility>

namespace tarvello::win32 {

// "None" is null for most handles; files and searches use INVALID_HANDLE_VALUE,
// which is no constant expression, so the rule is a function.
template <typename Handle> constexpr Handle NullHandle() { return nullptr; }
inline HANDLE InvalidHandleValue() { return INVALID_HANDLE_VALUE; }

// Keeps the thread's last error across a scope: a release or a clean-up in
// between, which may set one of its own, does not replace the error reported.
class LastErrorKeeper {
public:
  LastErrorKeeper() : error_(GetLastError()) {}
  LastErrorKeeper(const LastErrorKeeper &) = delete;
  LastErrorKeeper &operator=(const LastErrorKeeper &) = delete;
  ~LastErrorKeeper() { SetLastError(error_); }
  [[nodiscard]] DWORD Error() const { return error_; }

private:
  DWORD error_;
};

template <typename HandleType, auto Release, auto None = NullHandle<HandleType>> class UniqueResource {
public:
  using Handle = HandleType;
  static Handle Empty() { return None(); }

  UniqueResource() = default;
  explicit UniqueResource(Handle handle) : handle_(handle) {}
  UniqueResource(const UniqueResource &) = delete;
  UniqueResource &operator=(const UniqueResource &) = delete;
  UniqueResource(UniqueResource &&other) noexcept : handle_(std::exchange(other.handle_, None())) {}
  UniqueResource &operator=(UniqueResource &&other) noexcept {
    if (this != &other) {
      Reset(std::exchange(other.handle_, None()));
    }
    return *this;
  }
  ~UniqueResource() { Reset(); }

  // Keeps the last error: an owner reset while a failure is reported leaves the failure's code.
  void Reset(Handle handle = None()) {
    if (Valid()) {
      const LastErrorKeeper keep;
      Release(handle_);
    }
    handle_ = handle;
  }
  [[nodiscard]] Handle Get() const { return handle_; }
  [[nodiscard]] bool Valid() const { return handle_ != None(); }
  explicit operator bool() const { return Valid(); }

private:
  Handle handle_ = None();
};

// Lets a call that hands back a handle through a pointer fill an owner
// directly, so that no raw handle lives between the call and the owner:
// RegOpenKeyExW(..., OutParam(key)). The owner takes what the call left when the
// whole expression ends (none, when the call failed and left nothing).
template <typename Owner> class [[nodiscard]] OutParam {
public:
  explicit OutParam(Owner &owner) : owner_(owner) {}
  OutParam(const OutParam &) = delete;
  OutParam &operator=(const OutParam &) = delete;
  ~OutParam() { owner_.Reset(raw_); }
  operator typename Owner::Handle *() { return &raw_; }

private:
  Owner &owner_;
  typename Owner::Handle raw_ = Owner::Empty();
};

namespace detail {
inline void CloseKernelHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseFind(HANDLE h) { ::FindClose(h); }
inline void CloseKey(HKEY h) { ::RegCloseKey(h); }
inline void FreeLocal(HLOCAL h) { ::LocalFree(h); }
inline void DeleteGdiObject(HGDIOBJ h) { ::DeleteObject(h); }
inline void DestroyIconHandle(HICON h) { ::DestroyIcon(h); }
inline void DestroyWindowHandle(HWND h) { ::DestroyWindow(h); }
} // namespace detail

// Events, semaphores, processes, threads, tokens.
using UniqueHandle = UniqueResource<HANDLE, detail::CloseKernelHandle>;
using UniqueFile = UniqueResource<HANDLE, detail::CloseKernelHandle, InvalidHandleValue>;
using UniqueFind = UniqueResource<HANDLE, detail::CloseFind, InvalidHandleValue>;
using UniqueKey = UniqueResource<HKEY, detail::CloseKey>;
using UniqueLocalMemory = UniqueResource<HLOCAL, detail::FreeLocal>;
template <typename T> using UniqueGdi = UniqueResource<T, detail::DeleteGdiObject>;
using UniqueIcon = UniqueResource<HICON, detail::DestroyIconHandle>;
using UniqueWindow = UniqueResource<HWND, detail::DestroyWindowHandle>;

// A window's device context (the screen's with a null window), released on leaving the scope.
class WindowDc {
public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc &) = delete;
  WindowDc &operator=(const WindowDc &) = delete;
  ~WindowDc() {
    if (dc_ != nullptr) {
      ReleaseDC(window_, dc_);
    }
  }
  [[nodiscard]] HDC Get() const { return dc_; }

private:
  HWND window_;
  HDC dc_;
};

// A paint pass of a window, from BeginPaint to EndPaint.
class PaintPass {
public:
  explicit PaintPass(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  PaintPass(const PaintPass &) = delete;
  PaintPass &operator=(const PaintPass &) = delete;
  ~PaintPass() { EndPaint(window_, &paint_); }
  [[nodiscard]] HDC Get() const { return dc_; }

private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// An object selected into a device context, with what it replaced put back on leaving the scope.
class Selection {
public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  Selection(const Selection &) = delete;
  Selection &operator=(const Selection &) = delete;
  ~Selection() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) {
      SelectObject(dc_, previous_);
    }
  }

private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A memory device context that puts back the bitmap and the pen it had before it goes.
class MemoryDc {
public:
  MemoryDc() : dc_(CreateCompatibleDC(nullptr)), pen_(GetCurrentObject(dc_, OBJ_PEN)) {}
  MemoryDc(const MemoryDc &) = delete;
  MemoryDc &operator=(const MemoryDc &) = delete;
  ~MemoryDc() {
    if (previous_ != nullptr) {
      SelectObject(dc_, previous_);
    }
    SelectObject(dc_, pen_);
    DeleteDC(dc_);
  }
  [[nodiscard]] HDC Get() const { return dc_; }
  HDC Select(HBITMAP bitmap) {
    HGDIOBJ old = SelectObject(dc_, bitmap);
    if (previous_ == nullptr) {
      previous_ = old;
    }
    return dc_;
  }

private:
  HDC dc_;
  HGDIOBJ pen_;
  HGDIOBJ previous_ = nullptr;
};

// Runs `done` on leaving the scope, however it is left.
template <typename Done> class [[nodiscard]] ScopeExit {
public:
  explicit ScopeExit(Done done) : done_(std::move(done)) {}
  ScopeExit(const ScopeExit &) = delete;
  ScopeExit &operator=(const ScopeExit &) = delete;
  ~ScopeExit() { done_(); }

private:
  Done done_;
};

// OLE, with COM, on the window thread from its first use to the program's end.
// The save dialog and the accessible objects share it; the dialog's own set-up
// and take-down then only count references, where OLE set up and taken down
// around each dialog would cost the user a noticeable wait.
class OleInitialization {
public:
  OleInitialization() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
  OleInitialization(const OleInitialization &) = delete;
  OleInitialization &operator=(const OleInitialization &) = delete;
  ~OleInitialization() {
    if (initialized_) {
      OleUninitialize();
    }
  }

private:
  bool initialized_;
};
inline void KeepOleOnWindowThread() { static const OleInitialization ole; }

} // namespace tarvello::win32
