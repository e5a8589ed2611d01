// What each step draws between the step line and the busy and outcome lines. Texts that
// shuntr, the doctor or the login gave go through `model::plain` before they are drawn;
// element ids keep the raw names.
#include "model/text.h"
#include "select/mono.h"
#include "setup/styles.h"
#include "window/firstrun/first_run.h"
#include "window/ui/ui.h"

namespace window::firstrun {

using kit::px;
using kit::rems;

namespace {

kit::Node note(std::string text, const theme::Palette& p) {
  return kit::text(std::move(text)).text_size(rems(0.875)).text_color(p.muted);
}
kit::Node plain(std::string text) { return kit::text(std::move(text)); }
kit::Node row() { return kit::div().flex_row().flex_wrap().items_center().gap(rems(0.5)); }

// A click on the view: the handler runs in an update of it.
template <class F>
kit::ClickHandler on(kit::Weak<FirstRun> weak, F f) {
  return [weak, f = std::move(f)](const kit::ClickEvent&, kit::Window&, kit::App&) mutable {
    weak.update([&](FirstRun& v, FirstRun::Cx& cx) { f(v, cx); });
  };
}

// A picked choice is drawn on the selection colour.
kit::Node picked(kit::Node button, bool chosen, const theme::Palette& p) {
  if (chosen) button.bg(p.selected).text_color(p.text);
  return button;
}

std::string host_of_site() {
  const std::string address = fetch::Site::built().address;
  const auto at = address.find("://");
  const std::string rest = at == std::string::npos ? address : address.substr(at + 3);
  return rest.substr(0, rest.find('/'));
}

}  // namespace

std::vector<kit::Node> FirstRun::body(const theme::Palette& p, kit::Window& window, Cx& cx) {
  switch (step) {
    case Step::Program: return program_screen(p, window, cx);
    case Step::Needs: return needs_screen(p, window, cx);
    case Step::Terminal: return terminal_screen(p, window, cx);
    case Step::Yard: return yard_screen(p, window, cx);
    case Step::Login: return login_screen(p, window, cx);
    case Step::Start: return start_screen(p, window, cx);
    case Step::Folder: return folder_screen(p, window, cx);
    case Step::Work: return work_screen(p, window, cx);
  }
  return {};
}

std::vector<kit::Node> FirstRun::program_screen(const theme::Palette& p, kit::Window&, Cx& cx) {
  std::vector<kit::Node> out;
  out.push_back(note("cabwright uses the shuntr on this machine, the program that runs a yard. Where there is none, "
                     "it can run shuntr's own installer from " +
                         host_of_site() + ", which puts it in ~/.local/bin. This needs the network once.",
                     p));
  if (doing) return out;
  const bool none = said && *said == "There is no shuntr on this machine.";
  out.push_back(row().child(button("setup again", none ? "install shuntr" : "try again", p)
                                .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.install_shuntr(cx); }))));
  return out;
}

kit::Node FirstRun::item_row(const setup::Item& item, const theme::Palette& p, Cx& cx) {
  kit::Node line = row();
  line.child(kit::text(model::plain(item.program)).weight(600));
  line.child(kit::text(item.found     ? "installed"
                       : item.harness ? "not installed (one harness is enough)"
                                      : "not installed")
                 .text_color(p.muted));
  const bool can_install = installable(item);
  if (can_install) {
    line.child(button("setup install " + item.program, "install", p)
                   .on_click(on(cx.weak(), [program = item.program](FirstRun& f, Cx& cx) { f.install(program, cx); })));
  }
  if (!item.found) {
    if (auto page = setup::Item::page(item)) {
      line.child(button("setup page " + item.program, "open its page", p)
                     .on_click(on(cx.weak(), [url = std::string(*page)](FirstRun& f, Cx& cx) { f.open(url, cx); })));
    }
  }
  kit::Node column = kit::div().flex_col().gap(rems(0.25)).child(std::move(line)).child(note(model::plain(item.for_), p));
  if (!item.found && item.get && !can_install)
    column.child(kit::text("To install it: " + model::plain(*item.get)).text_size(rems(0.875)));
  return column;
}

std::vector<kit::Node> FirstRun::needs_screen(const theme::Palette& p, kit::Window&, Cx& cx) {
  std::vector<kit::Node> out;
  auto check_again = [&] {
    return button("setup check", "check again", p).on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.check(cx); }));
  };
  if (!doctor) {
    if (!doing) out.push_back(row().child(check_again()));
    return out;
  }
  out.push_back(note("A yard needs git, drovr, which runs each agent, and one harness, the agent program itself.", p));
  const setup::Items rows = setup::Doctor::rows(*doctor);
  for (const setup::Item& item : rows) out.push_back(item_row(item, p, cx));
  for (const setup::Item& item : rows) {
    if (item.program != "drovr") continue;
    if (item.found && item.server && item.server->state != "running")
      out.push_back(note("drovr's server is not running yet. That keeps nothing back: starting the yard starts it.", p));
    break;
  }
  const bool ready = setup::Doctor::ready(*doctor);
  kit::Node go = button("setup go on", "go on", p).on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.go_on(cx); }));
  if (!ready) go.opacity(0.5);
  out.push_back(row().child(check_again()).child(std::move(go)));
  if (!ready) out.push_back(note("Going on needs git, drovr and one harness installed. Check again once they are.", p));
  return out;
}

std::vector<kit::Node> FirstRun::terminal_screen(const theme::Palette& p, kit::Window&, Cx& cx) {
  std::vector<kit::Node> out;
  if (!reach) return out;
  const bool one = reach->names.size() == 1;
  const std::string them = one ? "it" : "them";
  out.push_back(plain(reach->named() + (one ? " is" : " are") +
                      " in ~/.local/bin, which a terminal does not look in. cabwright finds " + them +
                      " there, so nothing here waits on this."));
  const auto shown = reach->shown();
  if (!reach->shell) {
    out.push_back(plain("cabwright does not know which shell a terminal runs here, so it writes nothing. To have a "
                        "terminal find " +
                        them + ", add this line to that shell's startup file yourself:"));
  } else if (!shown) {
    out.push_back(plain("cabwright does not know where " + model::plain(*reach->shell) +
                        " keeps its startup file, so it writes nothing. To have a terminal find " + them +
                        ", add this line to that file yourself:"));
  } else {
    out.push_back(plain("To have a terminal find " + them + " too, this line goes in " + model::plain(*shown) +
                        ", which " + model::plain(*reach->shell) + " reads when a terminal opens:"));
  }
  out.push_back(kit::div()
                    .padding_x(rems(0.75))
                    .padding_y(rems(0.5))
                    .rounded(6)
                    .bg(p.tint)
                    .child(kit::text(model::plain(reach->line)).font(sel::mono().value_or("monospace")).text_size(rems(0.875))));
  auto past = on(cx.weak(), [](FirstRun& f, Cx& cx) {
    f.reach.reset();
    f.past_programs(cx);
    cx.notify();
  });
  if (shown) {
    out.push_back(note("cabwright adds it only if you say so, as one line at the end of the file, and changes nothing "
                       "else in it. A terminal opened after that finds " +
                           them + ".",
                       p));
    out.push_back(row()
                      .child(button("setup path add", "add it to " + model::plain(*shown), p)
                                 .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.add_line(cx); })))
                      .child(button("setup path later", "not now", p).on_click(past)));
  } else {
    out.push_back(row().child(button("setup path go on", "go on", p).on_click(past)));
  }
  return out;
}

std::vector<kit::Node> FirstRun::yard_screen(const theme::Palette& p, kit::Window& window, Cx& cx) {
  std::vector<kit::Node> out;
  auto label = [](const char* text) { return kit::text(text).w(rems(6)).flex_none(); };
  out.push_back(typed("your name", your_name, window, p));
  const setup::Items found = doctor ? setup::Doctor::installed(*doctor) : setup::Items{};
  kit::Node providers = row().flex_wrap().child(label("provider"));
  for (const setup::Item& item : found) {
    const std::string name = item.harness.value_or("");
    providers.child(picked(button("setup provider " + name, model::plain(provider_text(item)), p), harness == name, p)
                        .on_click(on(cx.weak(), [name](FirstRun& f, Cx& cx) {
                          f.harness = name;
                          f.model = f.recommended(name);
                          cx.notify();
                        })));
  }
  out.push_back(std::move(providers));
  out.push_back(typed("yardmaster", yardmaster, window, p));
  kit::Node models = row().flex_wrap().child(label("model"));
  if (harness) {
    for (const setup::Item& item : found) {
      if (item.harness != *harness) continue;
      for (const auto& offer : item.offers) {
        models.child(picked(button("setup model " + offer.model, model::plain(offer_text(offer)), p),
                            model == offer.model, p)
                         .on_click(on(cx.weak(), [m = offer.model](FirstRun& f, Cx& cx) {
                           f.model = m;
                           cx.notify();
                         })));
      }
      break;
    }
  }
  models.child(picked(button("setup model own", "the harness's own choice", p), !model || model->empty(), p)
                   .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) {
                     f.model.reset();
                     cx.notify();
                   })));
  out.push_back(std::move(models));
  out.push_back(typed("another model id", model_id, window, p));
  out.push_back(plain("How savvy are you with code and a terminal?"));
  kit::Node styles = row();
  for (std::size_t i = 0; i < setup::STYLES.size(); ++i) {
    const auto& s = setup::STYLES[i];
    styles.child(picked(button("setup style " + std::string(s.key), std::to_string(i + 1) + " · " + std::string(s.label), p),
                        style == i, p)
                     .on_click(on(cx.weak(), [i](FirstRun& f, Cx& cx) {
                       f.style = i;
                       cx.notify();
                     })));
  }
  out.push_back(std::move(styles));
  out.push_back(note(std::string(setup::STYLES[style].description), p));
  out.push_back(typed("about you", about, window, p));
  out.push_back(note("You can change this and the line about you later, in the settings.", p));
  out.push_back(note("The yardmaster is the agent you talk with: it should run on the strongest model you have. The "
                     "override and the line about you may stay empty.",
                     p));
  out.push_back(
      row().child(button("setup create", "create (enter)", p).on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.create(cx); }))));
  return out;
}

std::vector<kit::Node> FirstRun::login_screen(const theme::Palette& p, kit::Window& window, Cx& cx) {
  std::vector<kit::Node> out;
  const std::string h = model::plain(form.harness);
  if (!login) {
    bool can = false;
    if (doctor) {
      for (const setup::Item& item : setup::Doctor::harnesses(*doctor))
        if (item.harness == form.harness && item.harness_login) can = true;
    }
    auto logged = on(cx.weak(), [](FirstRun& f, Cx& cx) { f.logged_in(cx); });
    if (can) {
      out.push_back(plain("The yard is created. Its agents run on " + h +
                          ", which wants to be logged in to its maker with your account. cabwright keeps nothing of "
                          "that login."));
      out.push_back(row()
                        .child(button("setup log in", "log in", p)
                                   .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.log_in(cx); })))
                        .child(button("setup logged in", "it is logged in already", p).on_click(logged)));
    } else {
      out.push_back(plain("The yard is created. Its agents run on " + h + ", which needs a terminal once to log in: start " +
                          h + " in a terminal and log in on its own screen. That is needed once, and nothing else here "
                          "needs a terminal."));
      out.push_back(row().child(button("setup logged in", "it is logged in", p).on_click(logged)));
    }
    return out;
  }
  if (page) {
    out.push_back(kit::div()
                      .flex_col()
                      .gap(rems(0.5))
                      .child(plain("Sign in on the harness's page. It may have opened by itself."))
                      .child(row().child(button("setup page", "open the page", p)
                                             .on_click(on(cx.weak(), [url = *page](FirstRun& f, Cx& cx) { f.open(url, cx); })))));
  }
  if (!need) {
    out.push_back(kit::text("waiting for the login…").text_color(p.muted));
  } else if (const auto* choose = std::get_if<setup::Need::Choose>(&need->value)) {
    out.push_back(plain(model::plain(choose->text)));
    kit::Node options = row();
    for (std::size_t i = 0; i < choose->options.size(); ++i) {
      const std::string option = choose->options[i];
      options.child(button("setup method " + std::to_string(i), model::plain(option), p)
                        .on_click(on(cx.weak(), [option](FirstRun& f, Cx& cx) {
                          f.answer([option](setup::Login& l) { return l.choose(option); }, cx);
                        })));
    }
    out.push_back(std::move(options));
  } else if (std::holds_alternative<setup::Need::Input>(need->value)) {
    out.push_back(plain("If the page gives you a code, put it in here. It is passed on to the harness and kept nowhere."));
    out.push_back(typed("code", code, window, p));
    out.push_back(row().child(
        button("setup code", "send (enter)", p).on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.give_code(cx); }))));
  } else if (const auto* ask = std::get_if<setup::Need::Confirm>(&need->value)) {
    out.push_back(plain(model::plain(ask->text)));
    out.push_back(row()
                      .child(button("setup prove", "check it", p)
                                 .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.confirm(true, cx); })))
                      .child(button("setup no proof", "go on without", p)
                                 .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.confirm(false, cx); }))));
  }
  out.push_back(row().child(ui::small_button("stop this login", p)
                                .with_id("setup stop login")
                                .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) {
                                  f.leave_login(cx);
                                  cx.notify();
                                }))));
  return out;
}

std::vector<kit::Node> FirstRun::start_screen(const theme::Palette& p, kit::Window&, Cx& cx) {
  std::vector<kit::Node> out;
  out.push_back(plain("Starting the yard starts drovr's server, the yard's own, and the yardmaster."));
  out.push_back(row().child(
      button("setup start", "start the yard", p).on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.start(cx); }))));
  return out;
}

std::vector<kit::Node> FirstRun::folder_screen(const theme::Palette& p, kit::Window& window, Cx& cx) {
  std::vector<kit::Node> out;
  out.push_back(plain("The yard runs. Which folder is the work in? A git repository is worked on branches; any other "
                      "folder is worked in as it is."));
  out.push_back(typed("folder", folder, window, p));
  out.push_back(row().child(button("setup choose", "choose a folder…", p)
                                .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) { f.choose_folder(cx); }))));
  out.push_back(typed("name", depot_name, window, p));
  out.push_back(typed("base branch", branch, window, p));
  out.push_back(note("With no name the folder's is taken, and with no branch the one the folder has checked out. A "
                     "folder that is no git repository has none.",
                     p));
  out.push_back(foot("setup set up", "set up (enter)", &FirstRun::set_up, p, cx));
  return out;
}

std::vector<kit::Node> FirstRun::work_screen(const theme::Palette& p, kit::Window& window, Cx& cx) {
  std::vector<kit::Node> out;
  out.push_back(plain(model::plain(depot) +
                      " is set up. What is the first thing to do there? The builders take it from here, and the "
                      "yardmaster tells you how it goes."));
  out.push_back(typed("title", title, window, p));
  out.push_back(typed("done when", done_when, window, p));
  out.push_back(row().child(button("setup tell", std::string(tell ? "☑" : "☐") + " tell me when work lands", p)
                                .on_click(on(cx.weak(), [](FirstRun& f, Cx& cx) {
                                  f.tell = !f.tell;
                                  cx.notify();
                                }))));
  out.push_back(foot("setup hand on", "hand it on (enter)", &FirstRun::first_bead, p, cx));
  return out;
}

}  // namespace window::firstrun
