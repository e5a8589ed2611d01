#include "api/way.h"

namespace api {

Way Way::socket(std::filesystem::path path) { return Way(std::move(path)); }

Way Way::remote(Address address, std::string device_token, std::optional<std::string> session_token,
                std::string edge_yard) {
  return Way(Remote{std::move(address), std::move(device_token), std::move(session_token),
                    std::move(edge_yard)});
}

}  // namespace api
