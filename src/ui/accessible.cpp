/*
 * Presents a control and its numbered parts to screen readers through IAccessible.
 * AccessibleServer creates the object on the first request for the client area, hands it out with
 * LresultFromObject and keeps one reference for itself. Clients may hold theirs for longer than
 * the control exists, so the server's destructor cuts the object off from its source before
 * releasing it; Ready and Describe then answer that the connection is lost. Queries about a single
 * part, such as name, role or state, run through Describe, which checks the control and the child
 * id before it asks the source. The functions at the end raise the events that tell clients of
 * changes.
 */
#include "ui/accessible.h"

#include "win32/handles.h"

#include <ole2.h>
#include <oleacc.h>

#include <atomic>
#include <memory>

namespace tarvello::ui {

namespace {

// An empty text is answered with S_FALSE and a null string, the usual reply for a property that
// the element lacks. Otherwise the caller owns the new string and frees it.
HRESULT Text(const std::wstring &text, BSTR *out) {
  if (out == nullptr) {
    return E_INVALIDARG;
  }
  *out = nullptr;
  if (text.empty()) {
    return S_FALSE;
  }
  *out = SysAllocString(text.c_str());
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Sets the type without VariantClear: an out-parameter may arrive uninitialised, and clearing it
// would try to free whatever its bytes suggest.
void Clear(VARIANT &out) { out.vt = VT_EMPTY; }
void Clear(IDispatch *&out) { out = nullptr; }

void SetChild(VARIANT *out, long child) {
  out->vt = VT_I4;
  out->lVal = child;
}

} // namespace

// COM interfaces have no virtual destructor: objects go through Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class AccessibleObject final : public IAccessible {
public:
  AccessibleObject(HWND window, AccessibleSource &source) : window_(window), source_(&source) {}
  AccessibleObject(const AccessibleObject &) = delete;
  AccessibleObject &operator=(const AccessibleObject &) = delete;
  ~AccessibleObject() = default;

  // From here on Alive is false and PartOf gives -1, so an object that a client still holds no
  // longer reaches the source.
  void Disconnect() { source_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
    if (out == nullptr) {
      return E_POINTER;
    }
    // One pointer serves all three interfaces, because IAccessible derives from IDispatch and that
    // from IUnknown.
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
        IsEqualIID(iid, kIidAccessible)) {
      *out = static_cast<IAccessible *>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Keeps the count in a local: once the object is destroyed below, references_ may not be read.
    const ULONG left = --references_;
    if (left == 0) {
      // The last reference ends the object: COM's count is its owner.
      const std::unique_ptr<AccessibleObject> last{this};
    }
    return left;
  }

  // IDispatch: no type information; screen readers call IAccessible directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
    if (count == nullptr) {
      return E_INVALIDARG;
    }
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *,
                                   UINT *) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override {
    if (const HRESULT ready = Ready(parent); ready != S_OK) {
      return ready;
    }
    // The parent is the system's standard object for the window itself, since this object stands
    // for its client area.
    return CreateStdAccessibleObject(window_, OBJID_WINDOW, __uuidof(IDispatch),
                                     reinterpret_cast<void **>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override {
    if (count == nullptr) {
      return E_INVALIDARG;
    }
    if (!Alive()) {
      return RPC_E_DISCONNECTED;
    }
    *count = source_->AccessibleParts();
    return S_OK;
  }
  // S_FALSE with a null object tells the client to go on asking this object with the same child
  // id. Id 0, the control itself, is refused like an id out of range.
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override {
    if (out == nullptr) {
      return E_INVALIDARG;
    }
    *out = nullptr;
    // The parts are simple elements, no objects of their own.
    return PartOf(child) > 0 ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override {
    return Describe(child, [&](const AccessiblePart &part) { return Text(part.name, name); });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override {
    return Describe(child, [&](const AccessiblePart &part) { return Text(part.value, value); });
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override {
    // The empty text still goes through Describe, so a control that has gone or a wrong id gets
    // its error instead of S_FALSE.
    return Describe(child, [&](const AccessiblePart &) { return Text(L"", description); });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override {
    if (role == nullptr) {
      return E_INVALIDARG;
    }
    return Describe(child, [&](const AccessiblePart &part) {
      SetChild(role, part.role);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override {
    if (state == nullptr) {
      return E_INVALIDARG;
    }
    return Describe(child, [&](const AccessiblePart &part) {
      SetChild(state, Usable() ? part.state : part.state | STATE_SYSTEM_UNAVAILABLE);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override {
    return Describe(child, [&](const AccessiblePart &) { return Text(L"", help); });
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT, long *topic) override {
    if (file != nullptr) {
      *file = nullptr;
    }
    if (topic != nullptr) {
      *topic = 0;
    }
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override {
    return Describe(child, [&](const AccessiblePart &) { return Text(L"", shortcut); });
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focus) override {
    if (const HRESULT ready = Ready(focus); ready != S_OK) {
      return ready;
    }
    // Part 0 means that the control itself has the focus; a negative number leaves the answer
    // empty.
    if (const int part = source_->FocusedPart(); part >= 0) {
      SetChild(focus, part);
      return S_OK;
    }
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selection) override {
    if (selection != nullptr) {
      selection->vt = VT_EMPTY;
    }
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override {
    return Describe(child, [&](const AccessiblePart &part) { return Text(part.defaultAction, action); });
  }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height,
                                        VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_INVALIDARG;
    }
    return Describe(child, [&](const AccessiblePart &part) {
      // Bounds are in client coordinates and the answer in screen coordinates. Only the corner
      // needs converting, as width and height stay the same.
      POINT corner{part.bounds.left, part.bounds.top};
      ClientToScreen(window_, &corner);
      *left = corner.x;
      *top = corner.y;
      *width = part.bounds.right - part.bounds.left;
      *height = part.bounds.bottom - part.bounds.top;
      return S_OK;
    });
  }
  // Moves from the control to its first or last part, or between neighbouring parts without
  // wrapping round. With 3 parts, next from 2 gives 3, while next from 3 and previous from 1 give
  // S_FALSE with an empty result. Left and right act as previous and next; the other directions
  // lead nowhere, and so does next or previous from the control itself.
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override {
    if (const HRESULT ready = Ready(end); ready != S_OK) {
      return ready;
    }
    const int from = PartOf(start);
    const int parts = source_->AccessibleParts();
    if (from < 0) {
      return E_INVALIDARG;
    }
    int to = -1;
    switch (direction) {
    case NAVDIR_FIRSTCHILD:
      to = from == 0 && parts > 0 ? 1 : -1;
      break;
    case NAVDIR_LASTCHILD:
      to = from == 0 && parts > 0 ? parts : -1;
      break;
    case NAVDIR_NEXT:
    case NAVDIR_RIGHT:
      to = from > 0 && from < parts ? from + 1 : -1;
      break;
    case NAVDIR_PREVIOUS:
    case NAVDIR_LEFT:
      to = from > 1 ? from - 1 : -1;
      break;
    default:
      break;
    }
    if (to < 0) {
      return S_FALSE;
    }
    SetChild(end, to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *child) override {
    if (const HRESULT ready = Ready(child); ready != S_OK) {
      return ready;
    }
    POINT at{x, y};
    ScreenToClient(window_, &at);
    // Counts down so that part 0, the control itself, is tried last: a point inside both a part
    // and the control yields the part. Where parts overlap, the higher number wins.
    for (int part = source_->AccessibleParts(); part >= 0; --part) {
      const RECT bounds = source_->DescribePart(part).bounds;
      if (PtInRect(&bounds, at) != FALSE) {
        SetChild(child, part);
        return S_OK;
      }
    }
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const int part = PartOf(child);
    if (part < 0) {
      return E_INVALIDARG;
    }
    if (!Alive()) {
      return RPC_E_DISCONNECTED;
    }
    if (!Usable()) {
      return DISP_E_MEMBERNOTFOUND; // as a click on it would, a press does nothing
    }
    return source_->DoDefaultAction(part) ? S_OK : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
  // The window is checked as well, since it may be destroyed while the source is still connected.
  [[nodiscard]] bool Alive() const { return source_ != nullptr && IsWindow(window_) != FALSE; }
  // Every control, whatever it tells of itself, is unavailable while its window
  // or one it sits in is disabled (a save runs, a dialog is up): no input reaches
  // it then, and none may come through its accessible object either.
  [[nodiscard]] bool Usable() const {
    // IsWindowEnabled looks at a window's own flag only, and disabling a parent leaves its
    // children's flags alone, so each ancestor has to be asked. The desktop is the parent of
    // top-level windows and ends the walk.
    const HWND desktop = GetDesktopWindow();
    for (HWND window = window_; window != nullptr && window != desktop;
         window = GetAncestor(window, GA_PARENT)) {
      if (IsWindowEnabled(window) == FALSE) {
        return false;
      }
    }
    return true;
  }
  // The part a child id names: 0 for the control itself, -1 for none of its parts.
  [[nodiscard]] int PartOf(const VARIANT &child) const {
    // Parts are numbered from 1, so the count itself is a valid id: with 3 parts, 0 to 3 are
    // accepted and 4 gives -1.
    if (child.vt != VT_I4 || source_ == nullptr) {
      return -1;
    }
    return child.lVal >= 0 && child.lVal <= source_->AccessibleParts() ? static_cast<int>(child.lVal) : -1;
  }
  // Readies an answer's out-parameter: it holds "none" until the answer is
  // found, also when the control has gone. Anything but S_OK is the answer.
  template <typename Out> [[nodiscard]] HRESULT Ready(Out *out) const {
    if (out == nullptr) {
      return E_INVALIDARG;
    }
    // Cleared before the check, so that the caller finds a defined value even when the call fails.
    Clear(*out);
    return Alive() ? S_OK : RPC_E_DISCONNECTED;
  }
  // Runs `answer` only for a living control and a valid id, and returns its result. It knows
  // nothing of out-parameters: callers that write through theirs directly must check for null
  // first, while Text does so itself.
  template <typename Answer> HRESULT Describe(const VARIANT &child, Answer &&answer) {
    if (!Alive()) {
      return RPC_E_DISCONNECTED;
    }
    const int part = PartOf(child);
    if (part < 0) {
      return E_INVALIDARG;
    }
    return answer(source_->DescribePart(part));
  }

  HWND window_;
  AccessibleSource *source_;
  // Starts at 1 for the creator's reference, which AccessibleServer gives back in its destructor.
  std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

AccessibleServer::~AccessibleServer() {
  if (object_ != nullptr) {
    // Must come before Release, which may destroy the object if no client holds it.
    object_->Disconnect();
    object_->Release();
  }
}

// Compares only the low 32 bits, because object ids are negative 32-bit values that may arrive in
// a 64-bit lParam without sign extension. `window` and `source` matter on the first request only;
// later ones reuse the object, so one server belongs to one control.
LRESULT AccessibleServer::Answer(HWND window, AccessibleSource &source, WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) {
    return 0;
  }
  win32::KeepOleOnWindowThread(); // for the marshalling of the objects
  if (object_ == nullptr) {
    // From here on COM's reference count owns the object; Release ends it.
    object_ = std::make_unique<AccessibleObject>(window, source).release();
  }
  // The client gets a reference of its own through the returned value, so the server's stays in
  // place for the next request.
  return LresultFromObject(kIidAccessible, wParam, static_cast<IAccessible *>(object_));
}

// Part numbers serve as child ids in the events too, with 0 equal to CHILDID_SELF.
void NotifyFocus(HWND window, int part) { NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, part); }

void NotifyStateChange(HWND window, int part) {
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window, OBJID_CLIENT, part);
}

void NotifyNameChange(HWND window) {
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void NotifyValueChange(HWND window) {
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace tarvello::ui
