#include "window/list/heads.h"

namespace window::ask {

kit::Node group_head(std::string title) {
  return kit::text(std::move(title)).text_size(kit::rems(0.875f)).weight(600).padding_x(kit::rems(0.75f))
      .pt(kit::rems(0.75f)).pb(kit::rems(0.25f));
}

kit::Node section_head(std::string title, std::string count, const theme::Palette& p) {
  return kit::div().flex_row().items_baseline().gap(kit::rems(0.5f)).padding_x(kit::rems(0.75f))
      .pt(kit::rems(0.75f)).pb(kit::rems(0.25f))
      .child(kit::text(std::move(title)).text_size(kit::rems(0.875f)).weight(600).flex_none())
      .child(kit::text(std::move(count)).text_size(kit::rems(0.875f)).text_color(p.muted).truncate());
}

}  // namespace window::ask
