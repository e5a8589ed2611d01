#include "window/yards/edge_yard.h"

#include "api/wire.h"
#include "model/text.h"

namespace window::yards {

std::optional<std::string> edge_yard_refused(std::string_view edge_yard) {
  if (edge_yard.empty() || api::wire::token_like(edge_yard)) return std::nullopt;
  return "The yard " + model::plain(edge_yard) +
         " cannot be named to an edge: an edge yard is written without spaces, as the ready page shows it.";
}

}  // namespace window::yards
