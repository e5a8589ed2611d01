// The application-level action that ends the program.
#pragma once

#include "kit/keys.h"

#include <string_view>

namespace shell {

// A unit action: built from any JSON value, it ignores it; equal to any other Quit.
struct Quit : kit::Action<Quit> {
  static constexpr std::string_view NAME = "cabwright::Quit";
};

}  // namespace shell
