#include "kit/font_warmup.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <system_error>
#include <utility>

namespace kit {

namespace {

void warm(const std::vector<std::string>& samples) {
  // Lists the installed fonts (reading the font configuration first).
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
    thread_ = std::thread([samples = std::move(samples)] { warm(samples); });
  } catch (const std::system_error&) {
    // Without the thread the first frame does the same itself.
  }
}

FontWarmup::~FontWarmup() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace kit
