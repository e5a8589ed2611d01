// The tray item: a StatusNotifierItem (QSystemTrayIcon with a QMenu) showing the mark and
// a menu of the yards, "Show window" and "Quit cabwright". The window decides what it
// says; what is picked goes to the window on a channel. UI thread only.
#pragma once

#include <QObject>

#include <memory>
#include <optional>

#include "kit/channel.h"
#include "kit/platform.h"
#include "theme/look.h"
#include "tray/said.h"

class QMenu;
class QSystemTrayIcon;

namespace tray {

class Watch;

class Tray {
 public:
  explicit Tray(kit::Sender<Chosen> chosen);
  ~Tray();

  // Shows what is said, or takes the item away with none. What equals the last said
  // changes nothing.
  void say(std::optional<Said> said);
  // The mark setting: light gives the white mark, dark the black one, auto the one that
  // suits the appearance. The item's image changes at once; the menu stays.
  void show(theme::Look mark, kit::Appearance appearance);

  // Whether a tray host shows items in this session now; without one the window's close
  // quits instead of hiding.
  bool hosted() const;

  // For tests: the item on screen, none while nothing is shown.
  QSystemTrayIcon* icon() const;
  QMenu* menu() const;

 private:
  class Item;
  bool light() const;
  bool shown_somewhere() const;
  void renew();

  std::optional<Said> last_;
  kit::Sender<Chosen> chosen_;
  std::unique_ptr<Item> item_;
  std::unique_ptr<Watch> watch_;
  theme::Look mark_ = theme::Look::Auto;
  kit::Appearance appearance_ = kit::Appearance::Light;
};

}  // namespace tray
