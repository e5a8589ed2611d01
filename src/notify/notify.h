// What the window hands the system's notification service, and what comes back from it.
// No Qt here: the service behind `System` is the platform's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/channel.h"
#include "model/effect.h"
#include "model/model.h"

namespace notify {

// One notification ready to show; a click on it opens the yard and the row.
struct Telling {
  std::string title;
  std::string body;
  std::string yard;
  model::Selected row = model::Selected::Yard{};
  bool operator==(const Telling&) const = default;
};

// The answer to the permission request: granted, or refused with one sentence.
struct Permission {
  std::optional<std::string> refused;
  bool granted() const { return !refused; }
  bool operator==(const Permission&) const = default;
};

// A clicked notification: its yard and row.
using Click = std::pair<std::string, model::Selected>;

class System {
 public:
  virtual ~System() = default;
  // An answer arrives on the receiver; a service that learns otherwise later sends anew.
  virtual kit::Receiver<Permission> ask() = 0;
  // Posts one notification now.
  virtual void show(const Telling& telling) = 0;
  // The clicked notifications whose identifier reads.
  virtual kit::Receiver<Click> activated() = 0;
};

// The service that shows nothing, answers nothing and reports no click.
std::unique_ptr<System> mute();

// The news of all yards gathered for the next notification, in arrival order.
class Burst {
 public:
  // True when the burst was empty: the item begins a new burst.
  bool add(std::string yard, model::News news);
  // Every item worded as one notification, the burst emptied; none when it was empty.
  // `name_yards`: more than one yard is listed and the environment fixes none.
  std::optional<Telling> take(bool name_yards);
  void clear() { items_.clear(); }
  void rename(std::string_view from, const std::string& to);
  void forget(std::string_view yard);
  const std::vector<std::pair<std::string, model::News>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, model::News>> items_;
};

// The identifier of a notification: "{length}:{yard}:{row word}".
std::string name(std::string_view yard, const model::Selected& row);
// The yard and row an identifier names; none when it does not read.
std::optional<Click> row(std::string_view id);

// One line of plain text for a title or a body: the first line that is not blank, at
// most 140 characters as read (grapheme clusters), then "…".
std::string line(std::string_view text);
// "2 from ada, 1 decision, 3 notices".
std::string counted(const std::vector<model::News>& items);
// "{yard} · {title}" with a yard, else the title.
std::string of_one_yard(const std::optional<std::string>& yard, std::string title);

}  // namespace notify
