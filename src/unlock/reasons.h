// The reasons the system's prompt shows when the owner confirms a weighty decision. They
// carry yard words, so they are made plain (no control characters) before they leave.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace unlock {

// "give alpha, beta in main"; "give the secret in main" with no names.
std::string give_reason(const std::vector<std::string>& names, std::string_view yard);
// "approve the setup of pack {} in {}"; "approve the setup in {}" without a pack.
std::string setup_reason(std::string_view pack, std::string_view yard);
// "approve {} in {}"; "approve in {}" with nothing named.
std::string approve_reason(std::string_view what, std::string_view yard);

}  // namespace unlock
