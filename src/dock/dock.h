// The program's presence in the desktop's launcher: its icon, its badge, and whether
// the operator can see it at all.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QIcon>
#include <QImage>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class App;
class Window;
class Image;
}  // namespace kit

namespace dock {

// The app id the desktop knows the program by (desktop file, Wayland app id, WM_CLASS).
inline constexpr const char* APP_ID = "cabwright";

// The icon's PNG bytes as carried in the program: the 1024 by 1024 source image.
QByteArray icon_png();

// The icon at the sizes desktops show (16 to 256), drawn from the source image when the
// program was built and carried beside it; null when none of them decodes.
QIcon window_icon();

// Whether an icon theme holds the program's icon: a "cabwright.png" under hicolor (at
// any size) or an "icons" or ".icons" folder of the home, in XDG_DATA_HOME (else
// ~/.local/share) or one of XDG_DATA_DIRS (else /usr/local/share and /usr/share), where
// an install puts it and where the desktop's servers look.
bool icon_in_theme(const std::function<const char*(const char*)>& getenv);

// The carried size of `side` pixels (one of 16 to 256) as an image, without the window
// system; null when the program carries no such size.
QImage icon_image(int side);
// A picture the build carries as raw pixels (`side` by `side` premultiplied ARGB words, as
// the icon's sizes are), read where it lies; null when the resource is not such a picture.
QImage carried_image(int side, const QString& path);
// The icon to draw `points` wide: the smallest carried size that covers it at the screen's
// pixel ratio (the largest when none does), never the source image; null when none reads.
std::shared_ptr<const kit::Image> icon_at(int points);

// Makes the carried sizes the icon of every window of the application. Only on the UI
// thread; when none decodes the icon stays as it was. Nothing is scaled here: the X
// server is sent every size the icon has, and the large image would cost more at start
// than everything else together.
void dock_icon();

// Brings the window in front of the operator: shows it when hidden, restores it when
// minimised, raises it and activates the application and the window, handing `token` (a
// launcher's or a clicked notification's) to the activation. What a second start, a
// clicked notification and the tray item do. Only on the UI thread.
void bring_forward(kit::App& app, kit::Window& window, std::string_view token = {});

// True when every window of the application is minimised or hidden; false when there is
// no window, and off the UI thread.
bool hidden(kit::App& app);

// The launcher badge as the Unity launcher-entry signal, which docks and panels of
// several desktops listen to. A count of 0 hides the badge.
class Badge {
 public:
  explicit Badge(QDBusConnection bus);

  // Sends the count unless it equals the one last sent. Nothing happens off the UI thread
  // or without a connected bus. Answers whether a signal went out.
  bool set(std::uint64_t count);
  // Takes a shown count away (0, not visible) and waits, at most `limit`, until the bus
  // has routed the signal: the program calls it as it quits, when a signal merely queued
  // would go with the process and leave docks a stale number. Nothing when no count is
  // shown. Answers whether a signal went out.
  bool clear(std::chrono::milliseconds limit);

 private:
  QDBusConnection bus_;
  std::optional<std::uint64_t> last_;
};

// `Badge::set` on the session bus, for the process; nothing when the session has no bus.
void badge(std::uint64_t count);
// `Badge::clear` of the process's badge, as the program quits.
void clear_badge();

// Whether the session names a bus (DBUS_SESSION_BUS_ADDRESS, else a "bus" socket in
// XDG_RUNTIME_DIR). Asked before the first connection, since the D-Bus library would
// otherwise launch a bus of its own for a program on an X display without one.
bool session_bus_known(const std::function<const char*(const char*)>& getenv);

// A token the desktop gave for taking the keyboard (a launcher's, or a clicked
// notification's): the token when it is plain printable text of a sane length, else empty.
std::string usable_token(std::string_view token);

// Hands a usable token to the next activation of a window, where the platform takes one
// (Qt's Wayland platform reads it from the environment when the window asks for the
// keyboard); nothing otherwise. Only on the UI thread.
void next_activation(std::string_view token);

// What the signal is sent from and for.
inline constexpr const char* BADGE_PATH = "/com/canonical/unity/launcherentry/cabwright";
inline constexpr const char* BADGE_INTERFACE = "com.canonical.Unity.LauncherEntry";
inline constexpr const char* BADGE_APP_URI = "application://cabwright.desktop";

}  // namespace dock
