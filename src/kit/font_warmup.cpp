#include "kit/font_warmup.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <utility>

namespace kit {

namespace {

void list_fonts(const std::vector<std::string>& samples) {
  // Lists the installed fonts.
  (void)QFontDatabase::families().size();
  // The regular and the bold face of the default family, with the families each sample's
  // characters fall back to.
  for (const int weight : {QFont::Normal, QFont::DemiBold}) {
    QFont font;
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    for (const std::string& sample : samples) (void)metrics.horizontalAdvance(QString::fromStdString(sample));
  }
}

}  // namespace

FontWarmup::FontWarmup(std::vector<std::string> samples) {
  try {
    thread_ = std::thread([this, samples = std::move(samples)] {
      // The configuration's files and the font caches, read without Qt; Qt's font database
      // finds them loaded.
      (void)FcInit();
      if (wait_for_application()) list_fonts(samples);
    });
  } catch (const std::system_error&) {
    // Without the thread the first frame does the same itself.
  }
}

FontWarmup::~FontWarmup() { join(); }

FontWarmup::Listing FontWarmup::application_made() {
  tell(Next::list);
  return Listing(*this);
}

void FontWarmup::join() {
  tell(Next::leave);
  if (thread_.joinable()) thread_.join();
}

void FontWarmup::tell(Next next) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (next_ != Next::wait) return;
    next_ = next;
  }
  changed_.notify_all();
}

bool FontWarmup::wait_for_application() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return next_ != Next::wait; });
  return next_ == Next::list;
}

}  // namespace kit
