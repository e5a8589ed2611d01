// Decoded pictures shared between frames: PNG, JPEG and SVG.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "kit/geometry.h"
#include "util/result.h"

class QImage;
class QPainter;
class QByteArray;

namespace kit {

// What a decode may take, so a hostile picture cannot exhaust memory.
struct DecodeLimits {
  int max_side = 16384;                 // pixels on either side
  int max_megabytes = 256;              // decoded size
  std::size_t max_svg_bytes = 4 << 20;  // SVG source
  // When above 0, a raster taller than this is decoded scaled down to it, keeping its
  // proportions: a preview never holds the full frame.
  int fit_height = 0;
};

class Image {
 public:
  ~Image();
  // Decodes PNG, JPEG (and what else Qt reads) or SVG; any thread.
  static util::Result<std::shared_ptr<const Image>> decode(std::string_view bytes, const DecodeLimits& limits = {});
  static std::shared_ptr<const Image> from_qimage(const QImage& img);
  // In pixels; an SVG's own size.
  Size size() const { return size_; }
  bool svg() const { return svg_ != nullptr; }
  // Draws into the rectangle (SVG rendered sharp at the painter's scale).
  void paint(QPainter& p, Rect r) const;
  const QImage* raster() const { return raster_.get(); }
  // The raster as PNG, losing nothing, for keeping a picture small while it is not drawn;
  // empty for an SVG. Any thread.
  std::string png() const;

 private:
  Image() = default;
  std::unique_ptr<QImage> raster_;
  // An SVG's source, drawn at each size it is shown at.
  std::unique_ptr<QByteArray> svg_;
  Size size_;
  mutable std::mutex cache_lock_;
  mutable std::unique_ptr<QImage> svg_cache_;
};

}  // namespace kit
