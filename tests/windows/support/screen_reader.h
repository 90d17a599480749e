#pragma once
// A screen reader's view of the program from another process: a control
// window's accessible object taken through oleacc, and the events the
// program raises for screen readers.

#include "ui/accessible.h"
#include "win32/unicode.h"

#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace tarvello::testing {

// One accessible object, held for the test's use.
class Accessible {
public:
  explicit Accessible(HWND window) {
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), ui::kIidAccessible,
                               reinterpret_cast<void **>(&object_));
  }
  Accessible(const Accessible &) = delete;
  Accessible &operator=(const Accessible &) = delete;
  ~Accessible() {
    if (object_ != nullptr) {
      object_->Release();
    }
  }
  [[nodiscard]] bool Found() const { return object_ != nullptr; }

  std::string Name(long child = CHILDID_SELF) { return Text(&IAccessible::get_accName, child); }
  std::string Value(long child = CHILDID_SELF) { return Text(&IAccessible::get_accValue, child); }
  std::string DefaultAction(long child = CHILDID_SELF) {
    return Text(&IAccessible::get_accDefaultAction, child);
  }
  long Role(long child = CHILDID_SELF) { return Number(&IAccessible::get_accRole, child); }
  long State(long child = CHILDID_SELF) { return Number(&IAccessible::get_accState, child); }
  long ChildCount() {
    long count = -1;
    object_->get_accChildCount(&count);
    return count;
  }
  HRESULT Press(long child = CHILDID_SELF) { return object_->accDoDefaultAction(Child(child)); }

private:
  static VARIANT Child(long child) {
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = child;
    return id;
  }
  std::string Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR *), long child) {
    BSTR text = nullptr;
    if (FAILED((object_->*get)(Child(child), &text)) || text == nullptr) {
      return "<none>";
    }
    std::string narrow = win32::Narrow(std::wstring(text, SysStringLen(text)));
    SysFreeString(text);
    return narrow;
  }
  long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT *), long child) {
    VARIANT value{};
    if (FAILED((object_->*get)(Child(child), &value)) || value.vt != VT_I4) {
      return -1;
    }
    return value.lVal;
  }
  IAccessible *object_ = nullptr;
};

// The events a screen reader hears from the program: which object of which
// window changed, while a hook of this thread listens.
struct HeardEvent {
  DWORD event;
  HWND window;
  LONG child;
};
inline std::vector<HeardEvent> g_heard;

inline void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (object == OBJID_CLIENT) {
    g_heard.push_back({event, window, child});
  }
}

class EventListener {
public:
  explicit EventListener(DWORD processId)
      : hook_(SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, Hear, processId, 0,
                              WINEVENT_OUTOFCONTEXT)) {
    g_heard.clear();
  }
  EventListener(const EventListener &) = delete;
  EventListener &operator=(const EventListener &) = delete;
  ~EventListener() {
    if (hook_ != nullptr) {
      UnhookWinEvent(hook_);
    }
  }
  [[nodiscard]] bool Listening() const { return hook_ != nullptr; }
  // Whether `event` for `child` of `window` came, after taking in what has come so far.
  static bool Heard(DWORD event, HWND window, LONG child) { return Times(event, window, child) > 0; }
  // How many times it came.
  static std::size_t Times(DWORD event, HWND window, LONG child) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
    return static_cast<std::size_t>(
        std::count_if(g_heard.begin(), g_heard.end(), [&](const HeardEvent &heard) {
          return heard.event == event && heard.window == window && heard.child == child;
        }));
  }

private:
  HWINEVENTHOOK hook_;
};

} // namespace tarvello::testing
