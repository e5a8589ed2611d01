#include "kit/image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

Image::~Image() = default;

namespace {
bool looks_like_svg(std::string_view b) {
  auto head = b.substr(0, 512);
  return head.find("<svg") != std::string_view::npos ||
         (head.find("<?xml") != std::string_view::npos && b.substr(0, 4096).find("<svg") != std::string_view::npos);
}

// SVG is read through Qt's image plugin for it, loaded with the first such picture: Qt's
// SVG library is not loaded at every start of the program. A reader reads once.
std::unique_ptr<QImageReader> svg_reader(QBuffer& buffer, const QByteArray& source) {
  buffer.setData(source);
  buffer.open(QIODevice::ReadOnly);
  return std::make_unique<QImageReader>(&buffer, QByteArrayLiteral("svg"));
}
}  // namespace

util::Result<std::shared_ptr<const Image>> Image::decode(std::string_view bytes, const DecodeLimits& limits) {
  if (bytes.empty()) return util::err("the picture is empty");
  std::shared_ptr<Image> img(new Image());
  if (looks_like_svg(bytes)) {
    if (bytes.size() > limits.max_svg_bytes) return util::err("the picture is too large to draw");
    auto source = std::make_unique<QByteArray>(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    // Its size is its document's, read whole: one that does not read has none.
    QSize s = svg_reader(buffer, *source)->size();
    if (!s.isValid()) return util::err("the picture could not be read");
    if (s.isEmpty()) s = QSize(64, 64);
    img->size_ = {static_cast<float>(s.width()), static_cast<float>(s.height())};
    img->svg_ = std::move(source);
    return std::shared_ptr<const Image>(img);
  }
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buf(&data);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf);
  reader.setAllocationLimit(limits.max_megabytes);
  QSize s = reader.size();
  if (s.isValid()) {
    if (s.width() > limits.max_side || s.height() > limits.max_side ||
        static_cast<double>(s.width()) * s.height() * 4 > static_cast<double>(limits.max_megabytes) * 1024 * 1024)
      return util::err("the picture is too large to draw");
  }
  if (limits.fit_height > 0 && s.isValid() && s.height() > limits.fit_height) {
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(s.width()) * limits.fit_height / s.height())));
    reader.setScaledSize(QSize(w, limits.fit_height));
  }
  QImage q;
  if (!reader.read(&q) || q.isNull()) return util::err("the picture could not be read");
  if (q.width() > limits.max_side || q.height() > limits.max_side) return util::err("the picture is too large to draw");
  img->size_ = {static_cast<float>(q.width()), static_cast<float>(q.height())};
  img->raster_ = std::make_unique<QImage>(q.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return std::shared_ptr<const Image>(img);
}

std::shared_ptr<const Image> Image::from_qimage(const QImage& q) {
  std::shared_ptr<Image> img(new Image());
  img->size_ = {static_cast<float>(q.width()), static_cast<float>(q.height())};
  img->raster_ = std::make_unique<QImage>(q.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return img;
}

std::string Image::png() const {
  if (!raster_) return {};
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  if (!raster_->save(&buf, "PNG")) return {};
  return out.toStdString();
}

void Image::paint(QPainter& p, Rect r) const {
  QRectF target(r.x, r.y, r.w, r.h);
  if (raster_) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, *raster_);
    return;
  }
  if (!svg_) return;
  qreal scale = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  QSize px(std::max(1, static_cast<int>(std::lround(r.w * scale))), std::max(1, static_cast<int>(std::lround(r.h * scale))));
  std::lock_guard lock(cache_lock_);
  if (!svg_cache_ || svg_cache_->size() != px) {
    QBuffer buffer;
    auto reader = svg_reader(buffer, *svg_);
    reader->setScaledSize(px);
    QImage drawn;
    if (!reader->read(&drawn) || drawn.isNull()) return;
    svg_cache_ = std::make_unique<QImage>(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  p.drawImage(target, *svg_cache_);
}

}  // namespace kit
