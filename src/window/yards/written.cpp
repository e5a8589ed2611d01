#include "window/yards/written.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "files/paths.h"

namespace window::yards {

std::optional<Written> Written::of(const std::filesystem::path& path, bool session) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return Written{path, session, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

void drop_unnamed(const Written& file, const settings::Settings& s,
                  const std::optional<std::filesystem::path>& settings_file,
                  const std::optional<std::filesystem::path>& env_token) {
  if (env_token && files::same_file(*env_token, file.path)) return;
  const bool managed =
      file.session ? files::is_managed_session_file(file.path) : files::is_managed_token_file(file.path);
  if (!managed) return;
  auto now = Written::of(file.path, file.session);
  if (!now || now->device != file.device || now->inode != file.inode) return;
  if (std::any_of(s.yards.begin(), s.yards.end(),
                  [&](const settings::Yard& y) { return settings::holds(y, file.path, settings_file); })) {
    return;
  }
  std::error_code ec;
  std::filesystem::remove(file.path, ec);
}

}  // namespace window::yards
