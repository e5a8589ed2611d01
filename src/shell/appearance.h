// The desktop's light or dark preference: the settings portal's "color-scheme" of
// "org.freedesktop.appearance", read at start and watched. Where no portal answers, or it
// states no preference, the palette decides, as the kit does by itself.
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

#include "kit/platform.h"

namespace kit {
class App;
}

namespace shell {

// 1 prefers dark, 2 prefers light; anything else states no preference.
std::optional<kit::Appearance> appearance_of_scheme(std::uint32_t scheme);

class AppearanceWatch final : public QObject {
  Q_OBJECT

 public:
  // `bus`: the session bus, none when the session has none.
  AppearanceWatch(kit::App& app, std::optional<QDBusConnection> bus);

 private Q_SLOTS:
  void changed(const QString& space, const QString& key, const QDBusVariant& value);

 private:
  void apply(const QVariant& value);

  kit::App& app_;
  std::optional<QDBusConnection> bus_;
};

}  // namespace shell
