// The window with its settings panel over the headless driver: a recording opener, the
// panel's element text, and the settings file as written.
#pragma once

#include <string>
#include <vector>

#include "json/json.h"
#include "kit/element.h"
#include "window/support.h"

namespace window::test {

class Panel : public Harness {
 protected:
  std::vector<std::string> opened;
  std::optional<std::filesystem::path> file_at;
  bool with_home = true;
  // Changes to the window's means before it opens.
  std::function<void(firstrun::Means&)> adjust;

  void open_panel(std::string socket, std::optional<std::string> env_yard = std::nullopt,
                  std::optional<std::filesystem::path> token_file = std::nullopt) {
    yard::Env env;
    env.socket = std::move(socket);
    env.yard = std::move(env_yard);
    env.token_file = std::move(token_file);
    std::optional<std::filesystem::path> file;
    if (with_home) file = file_at.value_or(settings_path());
    firstrun::Means m = means();
    m.open = [this](const std::string& url, kit::App&) { opened.push_back(url); };
    m.times.probe.connect = std::chrono::milliseconds(500);
    m.times.probe.read = std::chrono::milliseconds(500);
    m.times.probe.write = std::chrono::milliseconds(500);
    if (adjust) adjust(m);
    driver->open<Cabwright>([&](kit::Window& win, kit::App& app) {
      w = Cabwright::watching(env, "ann", file, win, app, m);
      return w;
    });
  }
  // Opens on the fake yard of this machine and waits for its first read.
  void open_read() {
    open_panel(yard->server().socket_path());
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }))
        << st().shown_yard().trouble.value_or("");
  }
  void toggle() {
    act([&](Cabwright& c, Cabwright::Cx& cx) { c.toggle_settings(driver->window(), cx); });
  }
  bool shows(const std::string& id) { return driver->window().find(id) != nullptr; }
  // The texts drawn under an element, joined with line feeds.
  std::string texts(const std::string& id) {
    const kit::Node* n = driver->window().find(id);
    std::string out;
    if (n != nullptr) gather(*n, out);
    return out;
  }
  std::string kept_text() { return support::read_file(settings_path()); }
  json::Value kept() {
    auto v = json::parse(kept_text());
    return v.ok() ? *v : json::Value();
  }

 private:
  static void gather(const kit::Node& n, std::string& out) {
    if (n.kind == kit::Node::Kind::Text) out += n.content + "\n";
    for (const auto& c : n.children) gather(c, out);
  }
};

}  // namespace window::test
