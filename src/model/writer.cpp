#include "model/writer.h"

#include <mutex>
#include <unordered_set>

namespace model {

namespace {

// Every writer's name met so far. Names are only ever added, and a set's nodes stay where
// they are, so a name is read through its pointer without the lock. Models are made on
// more than one thread (tests run windows side by side): adding takes the lock.
struct Names {
  std::mutex lock;
  std::unordered_set<std::string> kept;
};

Names& names() {
  static Names* n = new Names;  // never destroyed: writers may outlive static destruction
  return *n;
}

const std::string* kept(std::string_view name) {
  Names& n = names();
  std::lock_guard hold(n.lock);
  return &*n.kept.emplace(name).first;
}

}  // namespace

Writer::Writer() {
  static const std::string* const none = kept("");
  name_ = none;
}

Writer::Writer(std::string_view name) : name_(kept(name)) {}

}  // namespace model
