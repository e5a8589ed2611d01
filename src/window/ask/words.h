// The words of the cards: key hints, button labels, the terminal commands a card sends the
// operator to, candidate lines and element ids. Pure: no drawing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "api/setups.h"
#include "model/model.h"
#include "window/words/words.h"

namespace window::ask {

// How a decision on a card is confirmed: sent at once, after the owner is confirmed, after the
// ask's number is typed back, or only from a terminal on the yard's machine.
inline constexpr std::uint8_t Plain = 0, Unlock = 1, TypeBack = 2, Elsewhere = 3;

// The approve key as hints and labels write it; the binding is "secondary-enter".
inline constexpr std::string_view APPROVE_KEY = "ctrl+↵";

// The terminal command that answers an ask on the yard's machine, with a flag such as
// "--approve" or "--secret"; the bead's name is quoted unless it is a safe word.
std::string answer_command(std::string_view bead, std::uint64_t ask, std::string_view flag);

std::string run_keys(std::uint8_t kind, bool ask_about);
std::string setup_keys(std::string_view bead, std::uint64_t ask, const api::Setup& setup, std::uint8_t kind,
                       bool ask_about);
std::string secret_keys(std::string_view bead, std::uint64_t ask, std::uint8_t kind, bool ask_about);
std::string decided_keys(const model::DecidedDetail& detail);

// "Approve in {} after unlocking", or "Approve in {} (ctrl+↵)".
std::string approve_label(std::string_view yard, bool unlocks);
// "Give {}" with the name typed next ("Give" past the last), with " after unlocking" for the
// unlock kind.
std::string give_label(const std::vector<std::string>& names, std::size_t typed, bool unlocks);
// "{} {}. {} — {}": the mark ("●" or "○"), the number, the label and the consequence.
std::string option_line(bool marked, const model::CardOption& option);

// "{} — {} (in {})", or "taken: {}" with that line for the account already taken.
std::string candidate_choice_line(const api::SetupCandidate& candidate, std::string_view chosen);
// The candidate's names, each "name=•••": its values are secrets, masked as the secret line
// masks them when typed.
std::string candidate_line(const std::map<std::string, std::string>& values);
// "Waiting on you · {} {} · asked {}", the empty parts left out.
std::string ask_preview_head(std::string_view bead, std::uint64_t ask, std::string_view time);

// An element id: the fixed words, then each part. A name a yard gives is written in double
// quotes when it holds a blank, a quote or a backslash (or is empty), so that no bead name
// can make the id of another element ("decided fold x 3" is the fold of bead "x", the row of
// bead "fold x" is `decided "fold x" 3`).
template <class... Parts>
std::string element_id(std::string_view words, const Parts&... parts) {
  std::string id(words);
  auto add = [&id](const auto& p) {
    id.push_back(' ');
    if constexpr (std::is_integral_v<std::decay_t<decltype(p)>>) {
      id += std::to_string(p);
    } else {
      id += words::id_part(p);
    }
  };
  (add(parts), ...);
  return id;
}

}  // namespace window::ask
