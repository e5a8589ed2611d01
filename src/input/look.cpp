#include "input/look.h"

namespace input {

const theme::Palette& palette(kit::App& app) {
  const theme::Look* look = app.global<theme::Look>();
  const auto appearance = app.appearance() == kit::Appearance::Dark ? theme::Appearance::Dark : theme::Appearance::Light;
  return theme::Palette::of(look ? *look : theme::Look::Auto, appearance);
}

}  // namespace input
