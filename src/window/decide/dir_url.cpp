#include "window/decide/dir_url.h"

namespace window::asks {

std::string dir_url(const std::filesystem::path& path) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  // A path is bytes here: each is encoded as it is, so the URL names this very folder.
  const std::string& text = path.native();
  std::string out = "file://";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '/' || c == '_' || c == '~';
    if (kept) {
      out.push_back(ch);
    } else {
      out += {'%', HEX[c >> 4], HEX[c & 15]};
    }
  }
  return out;
}

}  // namespace window::asks
