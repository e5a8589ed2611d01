#include "shell/platform.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

namespace shell {
namespace {

bool set(const std::optional<std::string>& value) { return value && !value->empty(); }

// A connection the X probe made, kept until Qt has made its own: an X server resets when
// its last client leaves, and one that is resetting refuses the next connection.
struct HeldX11 {
  void* lib = nullptr;
  void* connection = nullptr;
  void (*disconnect)(void*) = nullptr;
};
HeldX11& held_x11() {
  static HeldX11 held;
  return held;
}

// The client libraries are loaded by name rather than linked: Qt's own platform plugins
// link them, so being able to load them is part of what is being tried.
std::optional<std::string> try_x11(const std::optional<std::string>& display) {
  if (!set(display)) return "DISPLAY is not set";
  void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return "the X client library libxcb.so.1 could not be loaded";
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
  auto has_error = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
  if (connect == nullptr || has_error == nullptr || disconnect == nullptr) {
    dlclose(lib);
    return "the X client library libxcb.so.1 is incomplete";
  }
  int screen = 0;
  void* connection = connect(display->c_str(), &screen);
  if (connection == nullptr || has_error(connection) != 0) {
    // An xcb connection that failed is still freed with xcb_disconnect.
    if (connection != nullptr) disconnect(connection);
    dlclose(lib);
    return "cannot connect to the X display \"" + *display + "\"";
  }
  release_display_probe();
  held_x11() = HeldX11{lib, connection, disconnect};
  return std::nullopt;
}

std::optional<std::string> try_wayland(const std::optional<std::string>& display) {
  void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return "the Wayland client library libwayland-client.so.0 could not be loaded";
  using Connect = void* (*)(const char*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(lib, "wl_display_connect"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "wl_display_disconnect"));
  std::optional<std::string> why;
  if (connect == nullptr || disconnect == nullptr) {
    why = "the Wayland client library libwayland-client.so.0 is incomplete";
  } else if (void* connection = connect(set(display) ? display->c_str() : nullptr); connection == nullptr) {
    why = "cannot connect to the Wayland display \"" + (set(display) ? *display : std::string("wayland-0")) + "\"";
  } else {
    disconnect(connection);
  }
  dlclose(lib);
  return why;
}

bool has_wayland_plugin() {
  QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
  const QString extra = qEnvironmentVariable("QT_PLUGIN_PATH");
  if (!extra.isEmpty()) folders += extra.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  for (const QString& folder : folders) {
    const QDir platforms(folder + QStringLiteral("/platforms"));
    if (!platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) return true;
  }
  return false;
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    const auto end = text.find(sep, start);
    const auto piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty()) parts.push_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

void release_display_probe() {
  HeldX11& held = held_x11();
  if (held.connection != nullptr) held.disconnect(held.connection);
  if (held.lib != nullptr) dlclose(held.lib);
  held = HeldX11{};
}

Getenv process_env() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

Probes system_probes() { return Probes{try_x11, try_wayland, has_wayland_plugin}; }

util::Result<std::string> choose_platform(const Getenv& env, const Probes& probes) {
  const auto display = env("DISPLAY");
  const auto wayland_display = env("WAYLAND_DISPLAY");

  // Tries one platform by its Qt name; names other than X11 and Wayland (offscreen,
  // vnc, ...) need no display and are left to Qt.
  auto attempt = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "xcb") return probes.x11(display);
    if (name.rfind("wayland", 0) == 0) return probes.wayland(wayland_display);
    return std::nullopt;
  };

  if (const auto named = env("QT_QPA_PLATFORM"); set(named)) {
    // Qt tries the names in order and takes the first that starts.
    std::optional<std::string> first_failure;
    for (const auto& entry : split(*named, ';')) {
      const std::string name = entry.substr(0, entry.find(':'));
      auto why = attempt(name);
      if (!why) return std::string();
      if (!first_failure) first_failure = why;
    }
    return util::err(first_failure.value_or("QT_QPA_PLATFORM names no platform"));
  }

  if (!set(display) && !set(wayland_display)) {
    return util::err("there is no display (neither WAYLAND_DISPLAY nor DISPLAY is set)");
  }
  std::vector<std::string> candidates;
  if (set(wayland_display) && probes.wayland_plugin()) candidates.push_back("wayland");
  if (set(display)) candidates.push_back("xcb");
  std::optional<std::string> first_failure;
  for (const auto& name : candidates) {
    auto why = attempt(name);
    if (!why) return name;
    if (!first_failure) first_failure = why;
  }
  return util::err(first_failure.value_or("Qt's Wayland platform is not installed and DISPLAY is not set"));
}

}  // namespace shell
