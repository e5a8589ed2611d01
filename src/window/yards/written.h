// A credential file the background just wrote, known by its device and inode, so that it can
// be taken away again when no entry ends up naming it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/kept.h"
#include "settings/settings.h"

namespace window::yards {

struct Written {
  std::filesystem::path path;
  bool session = false;  // a session file, else a device-token file
  unsigned long long device = 0;
  unsigned long long inode = 0;

  // The file at the path as it stands now; none when it cannot be looked at.
  static std::optional<Written> of(const std::filesystem::path& path, bool session);
};

// Removes the file when it is still the one written (a managed file of its kind, the same
// inode) and no listed yard keeps anything in it; never the environment's token file.
void drop_unnamed(const Written& file, const settings::Settings& s,
                  const std::optional<std::filesystem::path>& settings_file,
                  const std::optional<std::filesystem::path>& env_token);

}  // namespace window::yards
