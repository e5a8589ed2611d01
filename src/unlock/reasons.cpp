#include "unlock/reasons.h"

#include "model/text.h"

namespace unlock {

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::string in(std::string head, std::string_view yard) { return model::plain(head + " in " + std::string(yard)); }

}  // namespace

std::string give_reason(const std::vector<std::string>& names, std::string_view yard) {
  return in(names.empty() ? std::string("give the secret") : "give " + joined(names), yard);
}

std::string setup_reason(std::string_view pack, std::string_view yard) {
  return in(pack.empty() ? std::string("approve the setup") : "approve the setup of pack " + std::string(pack), yard);
}

std::string approve_reason(std::string_view what, std::string_view yard) {
  return in(what.empty() ? std::string("approve") : "approve " + std::string(what), yard);
}

}  // namespace unlock
