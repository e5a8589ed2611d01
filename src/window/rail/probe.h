// The checks that something answers at the open yard's web view and run base: one check's
// identity, the state of each kind, and the run base an entry puts in effect.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "api/address.h"
#include "api/plain.h"
#include "window/state/adding.h"

namespace window::rail {

// One check: the address text it is for and the yard it was started for.
struct Probe {
  std::string address;
  state::YardIdentity yard;

  // The same yard and the same address text, byte for byte.
  bool same(const Probe& other) const { return address == other.address && yard == other.yard; }
};

struct ViewUp {
  struct None {};
  struct UnderWay {
    Probe probe;
  };
  struct Finished {
    Probe probe;
    bool up = false;
  };
  std::variant<None, UnderWay, Finished> value;

  // The check held, under way or finished.
  const Probe* probe() const;
  bool holds(const Probe& p) const {
    const Probe* mine = probe();
    return mine != nullptr && mine->same(p);
  }
  bool under_way_with(const Probe& p) const;
  // A finished check of p that got no answer.
  bool failed_with(const Probe& p) const;
  // The answer of a finished check of p.
  std::optional<bool> answer_for(const Probe& p) const;
};

// The run base in effect: an own run base decides alone (none when it does not parse);
// without one, the web view's run base.
std::optional<api::Address> run_address_of(std::string_view run_base, std::string_view web_view);

// Off the UI thread: whether something answers HTTP at the address, parsed as the web
// view; a text that does not parse counts as no answer and sends nothing.
bool view_answers(const std::string& web_view, const api::PlainTiming& timing);
// The same for the run base an entry puts in effect.
bool run_answers(const std::string& run_base, const std::string& web_view, const api::PlainTiming& timing);

}  // namespace window::rail
