#include "settings/yard.h"

#include <arpa/inet.h>

#include "util/utf8.h"
#include "files/paths.h"

namespace settings {

namespace {

using util::utf8::trim;

// The parts of a path, without repeated or trailing separators and "." parts.
std::vector<std::string_view> parts_of(std::string_view path) {
  std::vector<std::string_view> out;
  if (path.starts_with('/')) out.push_back("/");
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (!part.empty() && part != ".") out.push_back(part);
    i = j + 1;
  }
  return out;
}

bool ip_address(const std::string& host) {
  unsigned char buf[16];
  return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

constexpr const char* FIELDS[] = {"name",   "socket",  "address",   "token_file", "session_file",
                                  "account", "handle", "edge_yard", "web_view",   "run_base"};

std::string* field(Yard& y, std::size_t i) {
  std::string* all[] = {&y.name,    &y.socket, &y.address,   &y.token_file, &y.session_file,
                        &y.account, &y.handle, &y.edge_yard, &y.web_view,   &y.run_base};
  return all[i];
}

}  // namespace

Yard Yard::near(std::string name, std::string socket) {
  Yard y;
  y.name = std::move(name);
  y.socket = std::move(socket);
  return y;
}

Yard Yard::far(std::string name, std::string address, std::string token_file) {
  Yard y;
  y.name = std::move(name);
  y.address = std::move(address);
  y.token_file = std::move(token_file);
  return y;
}

Yard Yard::hosted(std::string name, std::string address, std::string token_file, std::string session_file) {
  Yard y = far(std::move(name), std::move(address), std::move(token_file));
  y.session_file = std::move(session_file);
  return y;
}

bool Yard::same_yard(const Yard& o) const {
  return name == o.name && socket == o.socket && address == o.address && token_file == o.token_file &&
         session_file == o.session_file && account == o.account && handle == o.handle && edge_yard == o.edge_yard;
}

std::optional<api::MemberYard> Yard::member() const {
  if (address.empty() || session_file.empty()) return std::nullopt;
  auto m = api::member_yard(edge_yard);
  if (!m || m->owner == trim(handle)) return std::nullopt;
  return m;
}

std::string Yard::title() const {
  if (auto m = member()) return name + " \xe2\x80\x94 member of " + m->owner + "'s yard";
  return name;
}

std::optional<std::string> Yard::usual_view(const std::filesystem::path& own_socket) const {
  if (!address.empty()) return std::nullopt;
  if (socket.empty() || parts_of(socket) == parts_of(own_socket.native())) return std::string(USUAL_VIEW);
  return std::nullopt;
}

json::Value Yard::to_json() const {
  json::Value out = json::Value::object();
  Yard copy = *this;
  for (std::size_t i = 0; i < std::size(FIELDS); ++i) {
    const std::string& text = *field(copy, i);
    if (i == 0 || !text.empty()) out.set(FIELDS[i], json::Value(text));
  }
  return out;
}

util::Result<Yard> Yard::from_json(const json::Value& value) {
  Yard y;
  if (value.is_array()) {
    const auto& items = value.as_array();
    if (items.size() > std::size(FIELDS)) return util::err("a yard has ten fields");
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].is_string()) return util::err(std::string("a yard's ") + FIELDS[i] + " is a string");
      *field(y, i) = items[i].as_string();
    }
    return y;
  }
  if (!value.is_object()) return util::err("a yard is an object");
  bool seen[std::size(FIELDS)] = {};
  for (const auto& m : value.as_object()) {
    for (std::size_t i = 0; i < std::size(FIELDS); ++i) {
      if (m.key != FIELDS[i]) continue;
      if (seen[i]) return util::err(std::string("a yard's ") + FIELDS[i] + " is given twice");
      seen[i] = true;
      if (!m.value.is_string()) return util::err(std::string("a yard's ") + FIELDS[i] + " is a string");
      *field(y, i) = m.value.as_string();
    }
  }
  return y;
}

std::string host_of(std::string_view address) {
  std::string_view rest = address;
  if (auto at = rest.find("://"); at != std::string_view::npos) rest = rest.substr(at + 3);
  rest = rest.substr(0, rest.find('/'));
  std::string_view host;
  if (rest.starts_with('[')) {
    host = rest.substr(1);
    host = host.substr(0, host.find(']'));
  } else {
    auto colon = rest.rfind(':');
    host = colon == std::string_view::npos ? rest : rest.substr(0, colon);
  }
  std::string h(host);
  if (ip_address(h)) return h;
  return h.substr(0, h.find('.'));
}

std::vector<Yard> told_apart(std::vector<Yard> yards) {
  for (std::size_t i = 0; i < yards.size(); ++i) {
    std::string base(trim(yards[i].name));
    if (base.empty()) {
      // The host is trimmed too: an address that is no address may hold white space, and
      // a name must read back as it was written.
      std::string host = yards[i].address.empty() ? "" : std::string(trim(host_of(yards[i].address)));
      base = host.empty() ? "yard" : host;
    }
    auto taken = [&](const std::string& candidate) {
      for (std::size_t k = 0; k < i; ++k) {
        if (yards[k].name == candidate) return true;
      }
      return false;
    };
    std::string candidate = base;
    for (unsigned n = 1; taken(candidate);) {
      ++n;
      candidate = base + " " + std::to_string(n);
    }
    yards[i].name = std::move(candidate);
  }
  return yards;
}

bool holds(const Yard& y, const std::filesystem::path& path, const std::optional<std::filesystem::path>& settings_file) {
  for (const std::string* setting : {&y.token_file, &y.session_file}) {
    if (setting->empty()) continue;
    auto resolved = files::token_path(*setting, settings_file);
    if (resolved && files::same_file(*resolved, path)) return true;
  }
  return false;
}

}  // namespace settings
