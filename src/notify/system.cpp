#include "notify/notify.h"

namespace notify {

namespace {

class Mute final : public System {
 public:
  // The sending ends go at once: the receivers find their channels closed.
  kit::Receiver<Permission> ask() override { return kit::channel<Permission>().second; }
  void show(const Telling&) override {}
  kit::Receiver<Click> activated() override { return kit::channel<Click>().second; }
};

}  // namespace

std::unique_ptr<System> mute() { return std::make_unique<Mute>(); }

}  // namespace notify
