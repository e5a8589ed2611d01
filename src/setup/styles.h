// How the agents work with the operator: the four styles shuntr knows, in the order they
// are offered, with the words the operator chooses by.
#pragma once

#include <array>
#include <string_view>

namespace setup {

struct Style {
  std::string_view key;  // "operator_style" in shuntr's settings
  std::string_view label;
  std::string_view description;
};

inline constexpr std::array<Style, 4> STYLES{{
    {"guide", "Guide me",
     "Agents explain each step in plain words before taking it, show no commands, and ask before acting for you."},
    {"show", "Show me", "Agents explain briefly, show the command they run, and ask when there is a decision to make."},
    {"work", "Work with me", "Agents are terse, assume you read code and git, and decide small things themselves."},
    {"report", "Just report", "Agents decide what is theirs to decide and come to you only for what is yours."},
}};

}  // namespace setup
