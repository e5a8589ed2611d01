// The away view, in place of a yard the window cannot follow: which yard, why, whether the
// window keeps trying, and the ways out, with the offer to set up a yard here.
#include <vector>

#include "model/text.h"
#include "window/cabwright.h"
#include "window/ui/ui.h"
#include "window/yards/look.h"

namespace window {

namespace {

using yards::ink;

// The path's components, with repeated and trailing separators and "." left out.
std::vector<std::string> components(const std::filesystem::path& p) {
  std::vector<std::string> out;
  for (const auto& part : p) {
    const std::string s = part.native();
    if (s.empty() || s == ".") continue;
    out.push_back(s);
  }
  return out;
}

std::string retry_line(std::uint8_t kind, bool env_yard) {
  switch (kind) {
    case state::Retried: return "cabwright tries again, waiting longer between tries.";
    case state::NotLetIn: return "cabwright does not ask again until this device has a token again.";
    case state::SignedOut: return "cabwright does not ask again until signed in again.";
    default:
      return env_yard ? "cabwright does not try again: the settings open a yard, and so does the next start."
                      : "cabwright does not try again: the switcher opens another yard, and so do the settings.";
  }
}

}  // namespace

bool Cabwright::sets_up_here() const {
  if (!shown_yard().entry || env.yard) return false;
  const auto entry = settings.yard(yard_name);
  if (!entry || !entry->address.empty()) return false;
  if (!entry->socket.empty() && components(entry->socket) != components(env.socket)) return false;
  if (shown_yard().trouble_kind != state::Retried) return false;
  if (shown_yard().trouble && shuntr_status) return false;
  return !answered_while_adding || status_words.count(yard_name) > 0;
}

kit::Node Cabwright::away_details_line(const theme::Palette& p, Cx& cx) {
  return kit::text(std::string(away_details ? "▾" : "▸") + " details").with_id("away details")
      .cursor(kit::Cursor::Pointer).text_color(ink(p.muted))
      .on_click(yards::on_window(cx.weak(), [](Cabwright& w, kit::Window&, Cx& cx) {
        w.away_details = !w.away_details;
        cx.notify();
      }));
}

kit::Node Cabwright::away(const theme::Palette& p, kit::Window&, Cx& cx) {
  const auto weak = cx.weak();
  std::optional<std::string> route;
  if (shown_yard().client) {
    if (const auto* socket = shown_yard().client->way().socket_path()) {
      route = "The socket: " + socket->native();
    } else if (const auto* remote = shown_yard().client->way().address_route()) {
      route = "The yard: " + remote->address.text();
    }
  }
  if (route) route = model::plain(*route);
  const bool offer = sets_up_here();
  const auto word = status_words.find(yard_name);
  const bool quiet = answered_while_adding && word == status_words.end();
  kit::Node view = kit::div().with_id("away").flex_col().items_start().gap(kit::px(10)).p(kit::px(24)).grow();
  // With no list to carry it, the yard program's status row stands in a framed block at the
  // top of the pane, so that a stopped yard of this machine is started from here.
  std::vector<kit::Node> status = switch_rows(p, cx);
  if (!status.empty()) {
    kit::Node block = kit::div().with_id("away status").flex_col().w_full().max_w(kit::px(520)).border(1)
                          .border_color(ink(p.rule)).rounded(6).padding_y(kit::px(2));
    block.children_from(std::move(status));
    view.child(std::move(block));
  }
  program_icon();
  if (icon) view.child(kit::img(icon).size(kit::px(64)));
  if (word != status_words.end()) {
    std::string title = yard_name;
    if (env.yard) {
      title = which_yard();
    } else if (auto entry = settings.yard(yard_name)) {
      title = entry->title();
    }
    view.child(kit::text(model::plain(title) + " · " + word->second).with_id("away title").weight(600));
  }
  if (!quiet) {
    std::string why;
    if (shuntr_status && (!answered_while_adding || word != status_words.end())) {
      why = "This yard is stopped. Start it with Start, at the top of the list.";
    } else if (offer) {
      why = "No yard has been made here yet — set one up.";
    } else {
      why = model::plain(shown_yard().trouble.value_or(""));
    }
    view.child(kit::text(why).with_id("away why"));
  }
  if (offer) {
    view.child(away_details_line(p, cx));
    if (away_details) {
      kit::Node box = kit::div().with_id("away box").flex_col().gap(kit::px(4)).p(kit::px(8)).border(1)
                          .border_color(ink(p.rule)).rounded(6);
      box.child(kit::text(model::plain(shown_yard().trouble.value_or(""))));
      if (route) box.child(kit::text(*route).text_color(ink(p.muted)));
      view.child(std::move(box));
    }
  } else if (route) {
    view.child(kit::text(*route).with_id("away route").text_color(ink(p.muted)));
  }
  view.child(kit::text(quiet ? "This yard answers again: esc opens it."
                             : retry_line(shown_yard().trouble_kind, env.yard.has_value()))
                 .with_id("away retry")
                 .text_color(ink(p.muted)));
  if (!env.yard) {
    if (offer) {
      view.child(kit::div().with_id("way here").padding_x(kit::px(12)).padding_y(kit::px(6)).rounded(6)
                     .bg(ink(p.accent)).cursor(kit::Cursor::Pointer)
                     .child(kit::text("set up a yard here").text_color(ink(p.on_accent)))
                     .on_click(yards::on_window(weak, [](Cabwright& w, kit::Window& win, Cx& cx) {
                       w.set_up_here(win, cx);
                     })));
    }
    kit::Node ways = kit::div().flex_row().gap(kit::px(8));
    auto way = [&](const char* id, const char* label, state::Adding a) {
      kit::Node b = ui::small_button(label, p).with_id(id)
                        .on_click(yards::on_window(weak, [a](Cabwright& w, kit::Window& win, Cx& cx) {
                          w.add_yard(a, win, cx);
                        }));
      if (adding && *adding == a) b.bg(ink(p.selected));
      ways.child(std::move(b));
    };
    way("way near", "open a yard on this machine", {state::Adding::Near{}});
    way("way far", "pair with a yard at an address", {state::Adding::Far{}});
    way("way hosted", "open a hosted yard", {state::Adding::Hosted{}});
    view.child(std::move(ways));
    for (auto& part : yard_asked(p, cx)) view.child(std::move(part));
  }
  const bool by_address = shown_yard().client && shown_yard().client->way().address_route() != nullptr;
  const bool pair_button = by_address && shown_yard().trouble_kind != state::SignedOut;
  const auto entry = env.yard ? std::nullopt : settings.yard(yard_name);
  const bool sign_button = entry && entry->is_hosted();
  if (pair_button || sign_button) {
    kit::Node row = kit::div().flex_row().gap(kit::px(8));
    if (pair_button) {
      row.child(ui::small_button("pair again", p).with_id("pair again")
                    .on_click(yards::on_window(weak, [](Cabwright& w, kit::Window& win, Cx& cx) {
                      w.pair_again(std::nullopt, win, cx);
                    })));
    }
    if (sign_button) {
      row.child(ui::small_button("sign in again", p).with_id("sign in again")
                    .on_click(yards::on_window(weak, [name = yard_name](Cabwright& w, kit::Window& win, Cx& cx) {
                      w.sign_in_again(name, win, cx);
                    })));
    }
    view.child(std::move(row));
  }
  return view;
}

}  // namespace window
