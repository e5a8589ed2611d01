// The registration of an application-level action. Included at the end of cabwright.h.
#pragma once

namespace window {

template <class A>
void Cabwright::on_app_action(kit::App& app, kit::WindowHandle window, kit::Weak<Cabwright> weak, AppHandler handler) {
  // The application calls its own listeners in the bubble phase only, after the window's.
  app.on_action<A>([window, weak = std::move(weak), handler = std::move(handler)](const A&, kit::App& a) {
       defer_app_step(a, window, weak, handler);
     })
      .detach();
}

}  // namespace window
