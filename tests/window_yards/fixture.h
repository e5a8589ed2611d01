// The window over the headless driver with yard management's means: a shuntr found (the
// stand-in, or none), an installer the test plays, and helpers for the yard form's lines and
// the settings file.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "window/support.h"
#include "window/yards/look.h"

namespace window::test {

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string socket_yard(const std::string& name, const std::string& socket) {
  return R"({"name":")" + name + R"(","socket":")" + socket + R"("})";
}

inline std::string settings_of(const std::vector<std::string>& yards, const std::string& open) {
  std::string list;
  for (const auto& y : yards) list += (list.empty() ? "" : ",") + y;
  return R"({"yards":[)" + list + R"(],"open":")" + open + R"("})";
}

class Yards : public Harness {
 protected:
  // The shuntr the window finds; none: "There is no shuntr on this machine.".
  std::optional<std::filesystem::path> shuntr;
  std::function<util::Result<std::filesystem::path>(std::optional<fetch::Progress>)> installer;
  std::chrono::milliseconds shuntr_limit{20000};

  void open_yards(std::string socket, std::optional<std::string> env_yard = std::nullopt,
                  std::optional<std::filesystem::path> token_file = std::nullopt) {
    yard::Env env;
    env.socket = std::move(socket);
    env.yard = std::move(env_yard);
    env.token_file = std::move(token_file);
    firstrun::Means m = means();
    m.machine.path = "/usr/bin:/bin";
    m.find = [found = shuntr]() -> util::Result<fetch::InUse> {
      if (!found) return util::err(std::string("There is no shuntr on this machine."));
      return fetch::InUse{*found, std::nullopt};
    };
    m.install = installer;
    m.times.shuntr.limit = shuntr_limit;
    m.times.shuntr.poll = std::chrono::milliseconds(2);
    m.times.edge = api::EdgeTiming{std::chrono::milliseconds(2000), std::chrono::milliseconds(2000),
                                   std::chrono::milliseconds(2000)};
    driver->open<Cabwright>([&](kit::Window& win, kit::App& app) {
      w = Cabwright::watching(env, "ann", settings_path(), win, app, std::move(m));
      return w;
    });
  }

  void type_into(kit::Entity<input::Line> Cabwright::*line, std::string text) {
    act([&](Cabwright& c, Cabwright::Cx&) {
      (c.*line).update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(text, lx); });
    });
  }
  std::string line_text(kit::Entity<input::Line> Cabwright::*line) { return (st().*line).read().value(); }

  // Runs an operation that takes the window.
  template <class F>
  void on_window(F f) {
    kit::Window& win = driver->window();
    act([&](Cabwright& c, Cabwright::Cx& cx) { f(c, win, cx); });
  }

  bool all_read(const std::vector<std::string>& names) {
    return until([&](const Cabwright& c) {
      for (const auto& n : names) {
        if (n == c.yard_name ? !c.shown_yard().model : (!c.held(n) || !c.held(n)->model)) return false;
      }
      return true;
    });
  }

  static std::size_t calls_to(const support::FakeYard& y, std::string_view path) {
    std::size_t n = 0;
    for (const auto& r : y.requests()) n += r.path().find(path) != std::string::npos;
    return n;
  }
  static unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
};

// Every id and text of a drawn tree, one line each: "id" or "'text'".
inline void flatten(const kit::Node& n, std::vector<std::string>& out) {
  if (!n.id.empty()) out.push_back(n.id);
  if (n.kind == kit::Node::Kind::Text) out.push_back("'" + n.content + "'");
  for (const auto& c : n.children) flatten(c, out);
  // A list's items as it would lay them out, every one of them.
  if (n.kind == kit::Node::Kind::List && n.extras && n.extras->render_item) {
    for (std::size_t i = 0; i < n.extras->item_count; ++i) flatten(n.extras->render_item(i), out);
  }
}
inline std::vector<std::string> flat(const kit::Node& n) {
  std::vector<std::string> out;
  flatten(n, out);
  return out;
}
inline bool has(const std::vector<std::string>& lines, const std::string& what) {
  return std::find(lines.begin(), lines.end(), what) != lines.end();
}

}  // namespace window::test
