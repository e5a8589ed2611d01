// The window's application-level actions: unit actions that act whatever has the focus,
// with no element focused, and from the application menu.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/keys.h"

namespace settings {
struct Settings;
}

namespace window {

struct OpenSettings : kit::Action<OpenSettings> {
  static constexpr std::string_view NAME = "cabwright::OpenSettings";
};
struct OpenAbout : kit::Action<OpenAbout> {
  static constexpr std::string_view NAME = "cabwright::OpenAbout";
};
struct Larger : kit::Action<Larger> {
  static constexpr std::string_view NAME = "cabwright::Larger";
};
struct Smaller : kit::Action<Smaller> {
  static constexpr std::string_view NAME = "cabwright::Smaller";
};
struct UsualSize : kit::Action<UsualSize> {
  static constexpr std::string_view NAME = "cabwright::UsualSize";
};
struct NextLook : kit::Action<NextLook> {
  static constexpr std::string_view NAME = "cabwright::NextLook";
};
struct SwitchYards : kit::Action<SwitchYards> {
  static constexpr std::string_view NAME = "cabwright::SwitchYards";
};
struct AwayDetails : kit::Action<AwayDetails> {
  static constexpr std::string_view NAME = "cabwright::AwayDetails";
};

inline constexpr std::array<std::string_view, 10> YARD_ACTION_NAMES{
    "",
    "cabwright::Yard1",
    "cabwright::Yard2",
    "cabwright::Yard3",
    "cabwright::Yard4",
    "cabwright::Yard5",
    "cabwright::Yard6",
    "cabwright::Yard7",
    "cabwright::Yard8",
    "cabwright::Yard9",
};

// The N-th listed yard's key, N from 1 to 9.
template <std::size_t N>
  requires(N >= 1 && N <= 9)
struct Yard : kit::Action<Yard<N>> {
  static constexpr std::size_t NUMBER = N;
  static constexpr std::string_view NAME = YARD_ACTION_NAMES[N];
};
using Yard1 = Yard<1>;
using Yard2 = Yard<2>;
using Yard3 = Yard<3>;
using Yard4 = Yard<4>;
using Yard5 = Yard<5>;
using Yard6 = Yard<6>;
using Yard7 = Yard<7>;
using Yard8 = Yard<8>;
using Yard9 = Yard<9>;

// Registers the seventeen names, so that the application menu and key tables written as
// text can build them.
void register_app_actions();

// The text size, in points, and its bounds.
inline constexpr std::uint8_t TEXT_USUAL = 14;
inline constexpr std::uint8_t TEXT_LEAST = 11;
inline constexpr std::uint8_t TEXT_MOST = 20;
// One point larger or smaller, kept within the bounds; the step never wraps the byte.
std::uint8_t larger_text(std::uint8_t size);
std::uint8_t smaller_text(std::uint8_t size);

// The name of the n-th listed yard, counting from 1, in the settings' order; none when
// fewer are listed.
std::optional<std::string> nth_yard(const settings::Settings& s, std::size_t n);

}  // namespace window
