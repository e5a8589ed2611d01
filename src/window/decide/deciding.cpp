// Deciding's part of the hooks.
#include "window/decide/deciding.h"

namespace window {

void Deciding::on_yard_left() {
  secret_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  secret_values.clear();
  secret_for.reset();
}

}  // namespace window
