#include "api/address.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "api/quoted.h"
#include "util/utf8.h"

namespace api {

namespace {

struct RoleWords {
  const char* words;
  const char* in_front;
  const char* plain_http;
};

RoleWords words_of(AddressRole role) {
  switch (role) {
    case AddressRole::Yard:
      return {"a yard", "the yard's listener",
              " The token would cross the network for anyone to read."};
    case AddressRole::WebView:
      return {"the web view", "the view", ""};
    case AddressRole::RunBase:
      return {"the run base", "the sandbox origin", ""};
  }
  return {"", "", ""};
}

using util::utf8::white_space;

bool control(char32_t c) { return c <= 0x1f || (c >= 0x7f && c <= 0x9f); }

using util::utf8::trim;

bool ipv6(const std::string& host, in6_addr* out) {
  in6_addr scratch;
  return ::inet_pton(AF_INET6, host.c_str(), out ? out : &scratch) == 1;
}

std::optional<std::uint16_t> read_port(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
    if (v > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(v);
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool hex_hash(std::string_view hash) {
  if (hash.empty()) return false;
  for (char c : hash) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

util::Result<Address> Address::parse_as(std::string_view input, AddressRole role) {
  const RoleWords w = words_of(role);
  const std::string_view text = trim(input);
  const std::string q = quoted(text);
  const std::string lead = q + " is no address of " + w.words + ": ";

  Address a;
  std::string_view rest;
  if (text.starts_with("https://")) {
    a.https_ = true;
    rest = text.substr(8);
  } else if (text.starts_with("http://")) {
    a.https_ = false;
    rest = text.substr(7);
  } else {
    return util::err(lead + "one starts with https://, or with http:// for " + w.words +
                     " on this machine");
  }

  for (std::size_t i = 0; i < rest.size();) {
    auto d = util::utf8::decode(rest, i);
    // Bytes that are not UTF-8 are refused with the controls: they would go out in the head.
    char32_t c = d.valid ? d.code : 0;
    if (white_space(c) || control(c) || c == U'#' || c == U'?' || c == U'@') {
      return util::err(lead + "it has no space, no query, no # and no name before an @");
    }
    i += d.length;
  }

  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  const std::string no_host = lead + "it names no host";

  std::string_view host;
  std::optional<std::string_view> port_text;
  if (authority.starts_with("[")) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return util::err(no_host);
    host = authority.substr(1, close - 1);
    if (host.find('%') != std::string_view::npos || !ipv6(std::string(host), nullptr)) {
      return util::err(no_host);
    }
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return util::err(no_host);
      port_text = after.substr(1);
    }
  } else {
    const std::size_t colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port_text = authority.substr(colon + 1);
    if (host.empty() || host.find_first_of(":[]") != std::string_view::npos) {
      return util::err(no_host);
    }
  }

  if (port_text) {
    auto port = read_port(*port_text);
    if (!port) return util::err(lead + quoted(*port_text) + " is no port");
    a.port_ = *port;
  } else {
    a.port_ = a.https_ ? 443 : 80;
  }

  if (!a.https_ && !here(host)) {
    return util::err(std::string(text) + " is refused: plain http is for " + w.words +
                     " on this machine alone (127.0.0.1, ::1, localhost)." + w.plain_http +
                     " Give the https:// address of what stands in front of " + w.in_front + ".");
  }

  std::string_view base = path;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);

  a.host_ = std::string(host);
  a.authority_ = std::string(authority);
  a.base_ = std::string(base);
  return a;
}

std::string Address::origin() const {
  std::string out(scheme());
  out += "://";
  out += authority_;
  return out;
}

std::string Address::text() const { return origin() + base_; }

std::ostream& operator<<(std::ostream& out, const Address& address) { return out << address.text(); }

bool Address::is(const Address& other) const {
  return https_ == other.https_ && ascii_equal_ignoring_case(host_, other.host_) &&
         port_ == other.port_ && base_ == other.base_;
}

std::string Address::telemetry_url() const { return origin() + base_ + "/telemetry"; }

std::optional<std::string> Address::bead_url(std::string_view bead_id) const {
  if (bead_id.empty()) return std::nullopt;
  return origin() + base_ + "/beads/" + encode_name(bead_id);
}

std::optional<std::string> Address::page_url(std::string_view hash) const {
  if (!hex_hash(hash)) return std::nullopt;
  return origin() + base_ + "/blobs/" + std::string(hash);
}

std::optional<std::string> Address::file_url(std::string_view hash, std::string_view name) const {
  if (!hex_hash(hash)) return std::nullopt;
  std::string out = origin() + base_ + "/blobs/" + std::string(hash);
  if (!name.empty()) out += "/" + encode_name(name);
  return out;
}

Address Address::run_base() const {
  Address a;
  a.https_ = https_;
  a.host_ = host_;
  a.port_ = 8789;
  a.authority_ = host_.find(':') != std::string::npos ? "[" + host_ + "]:8789" : host_ + ":8789";
  return a;
}

bool here(std::string_view host) {
  if (ascii_equal_ignoring_case(host, "localhost")) return true;
  const std::string h(host);
  in_addr v4;
  if (::inet_pton(AF_INET, h.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6;
  if (h.find('%') == std::string::npos && ipv6(h, &v6)) {
    return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
  }
  return false;
}

std::string encode_name(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '.' || c == '_' || c == '~';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::filesystem::path socket_path_from(const char* shuntr_home, const char* home) {
  if (shuntr_home != nullptr && shuntr_home[0] != '\0') {
    return std::filesystem::path(shuntr_home) / "yard.sock";
  }
  if (home != nullptr) return std::filesystem::path(home) / ".shuntr" / "yard.sock";
  return std::filesystem::path(".shuntr") / "yard.sock";
}

std::filesystem::path socket_path() {
  return socket_path_from(std::getenv("SHUNTR_HOME"), std::getenv("HOME"));
}

}  // namespace api
