#pragma once
// The objects behind the system's handles and ids. The system calls back with
// a handle or an id alone (a window procedure, a timer procedure), and the
// object that answers for it is found here.

#include <unordered_map>

namespace tarvello::ui {

template <typename Key, typename Object> class HandleTable {
public:
  using Entries = std::unordered_map<Key, Object *>;

  static void Add(Key key, Object *object) { Table()[key] = object; }
  // Only the object itself takes its entry out: the key may be another's by now.
  static void Remove(Key key, const Object *object) {
    if (const auto found = Table().find(key); found != Table().end() && found->second == object) {
      Table().erase(found);
    }
  }
  [[nodiscard]] static Object *Find(Key key) {
    const auto found = Table().find(key);
    return found != Table().end() ? found->second : nullptr;
  }
  [[nodiscard]] static const Entries &All() { return Table(); }

private:
  static Entries &Table() {
    static Entries entries;
    return entries;
  }
};

} // namespace tarvello::ui
