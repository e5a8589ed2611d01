// The name of a letter's writer, kept once however many letters name it. A yard held for
// long gathers tens of thousands of unread letters from a few writers: each one holds a
// pointer to the one copy of its writer's name rather than a string of its own.
#pragma once

#include <string>
#include <string_view>

namespace model {

class Writer {
 public:
  Writer();
  Writer(std::string_view name);  // NOLINT: a name is a writer
  Writer(const std::string& name) : Writer(std::string_view(name)) {}  // NOLINT
  Writer(const char* name) : Writer(std::string_view(name)) {}         // NOLINT

  const std::string& name() const { return *name_; }
  // The one copy of each name: equal names are the same copy.
  bool operator==(const Writer& other) const { return name_ == other.name_; }

 private:
  const std::string* name_;
};

}  // namespace model
