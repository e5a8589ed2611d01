// Reads arbitrary text as a call's answer, as the client does, and checks it against the
// reading that judges the envelope on the raw text and folds the result as a value tree: the
// same refusal word for word, or the same envelope and result; the records read from the result
// say the same on both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/records.h"
#include "api/reply.h"
#include "json/document.h"
#include "json/json.h"

namespace {

template <class T>
void agree(const json::Node& node, const json::Value& tree) {
  util::Result<T> a = api::read<T>(node);
  util::Result<T> b = api::read<T>(tree);
  if (a.ok() != b.ok()) __builtin_trap();
  if (!a.ok() && a.error() != b.error()) __builtin_trap();
  if (a.ok() && !(*a == *b)) __builtin_trap();
}

// The envelope read from the raw document, every writing of every key kept.
util::Result<api::Reply> judge(const json::Document& raw) {
  api::detail::Ctx c;
  c.text = true;
  api::Reply r;
  if (api::detail::Step s = api::detail::read_value(r, raw.root(), c, api::plain)) {
    return util::err(api::detail::placed(raw.text(), *s));
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  util::Result<api::Reply> reply = api::read_reply(text);
  util::Result<json::Document> raw = api::detail::read_raw(text);
  util::Result<api::Reply> judged = raw.ok() ? judge(*raw) : util::Result<api::Reply>(util::err(raw.error()));
  if (reply.ok() != judged.ok()) __builtin_trap();
  if (!reply.ok()) {
    if (reply.error() != judged.error()) __builtin_trap();
    return 0;
  }
  if (reply->more != judged->more || reply->error != judged->error) __builtin_trap();
  if (reply->result.has_value() != judged->result.has_value()) __builtin_trap();
  const json::Value tree = judged->result ? judged->result->to_value(true) : json::Value();
  const json::Node node = reply->result ? *reply->result : json::Node();
  if (!(node.to_value() == tree)) __builtin_trap();
  agree<api::Asks>(node, tree);
  agree<std::vector<api::Letter>>(node, tree);
  agree<api::Flows>(node, tree);
  agree<api::Bead>(node, tree);
  return 0;
}
