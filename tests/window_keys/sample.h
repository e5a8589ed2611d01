// The window on the sample yard, served over a real socket, with the real key tables.
#pragma once

#include "input/keys.h"
#include "support/sample_server.h"
#include "window/keys/actions.h"
#include "window/support.h"

namespace window::test {

class OnSample : public Harness {
 protected:
  std::unique_ptr<support::SampleServer> sample = std::make_unique<support::SampleServer>(support::sample_yard(false));

  void open_sample() {
    input::bind_keys(driver->app());
    bind_keys(driver->app());
    open(sample->socket_path());
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
    driver->run_until_parked();
  }
  kit::Window& win() { return driver->window(); }
  std::optional<model::Selected> selected() {
    return st().shown_yard().model ? st().shown_yard().model->selected : std::nullopt;
  }
  settings::Settings kept() { return settings::Settings::read(settings_path()); }
  void select(model::Selected row) {
    act([&](Cabwright& c, Cabwright::Cx& cx) { c.select(row, cx); });
  }
  void mode(model::Mode m) {
    act([&](Cabwright& c, Cabwright::Cx& cx) { c.set_mode(m, cx); });
  }
  std::string context() { return std::string(st().key_context(win())); }
};

}  // namespace window::test
