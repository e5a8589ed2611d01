#include "api/reply.h"

#include <utility>

namespace api {

util::Result<Reply> read_reply(std::string_view text) {
  auto doc = json::read(text);
  if (!doc) return util::err(doc.error().text());
  if (doc->repeated()) {
    // The folded document no longer shows a repeated field of the envelope, nor the order of
    // its writings: the raw reading decides whether the envelope reads at all.
    if (auto raw = read_text<Reply>(text); !raw) return util::err(std::move(raw).error());
  }
  auto document = std::make_shared<const json::Document>(std::move(*doc));
  detail::Ctx c;
  c.text = true;
  Reply out;
  if (detail::Step s = detail::read_value(out, document->root(), c, plain)) {
    return util::err(detail::placed(text, *s));
  }
  out.document = std::move(document);
  return out;
}

}  // namespace api
