// One yard's request client: the route to the yard and every call of the catalogue.
// Every operation blocks its caller; each request opens and closes its own connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/error.h"
#include "api/http.h"
#include "api/way.h"
#include "json/json.h"
#include "util/result.h"

namespace api {

// The limits of a client's exchanges; the defaults are the product's.
struct Timing {
  Millis connect{10000};
  Millis write{30000};
  Millis read{30000};            // a call's wait for its answer
  Millis repeat{100};            // before a timed-out GET is sent once more
  Millis replacing{30000};       // how long a yard that is replacing its program is waited out
  Millis replacing_pause{100};   // between the attempts of that wait
};

class Client {
 public:
  explicit Client(Way way, Timing timing = {});
  // A yard reached at an address; a session token only for a hosted yard behind an edge.
  static Client remote_hosted(Address address, std::string device_token,
                              std::optional<std::string> session_token, std::string edge_yard);

  const Way& way() const { return way_; }
  const Timing& timing() const { return timing_; }

  // One request along the route; the answer's body is the caller's to read. A 401 ends
  // the exchange with what it means. Every failure is logged.
  util::Result<Answer, Error> send_once(std::string_view method, std::string_view path,
                                        std::string_view header_lines, std::string_view body,
                                        Millis read_timeout, bool retrying) const;
  // send_once, with one more try of a GET that ran out of time.
  util::Result<Answer, Error> send(std::string_view method, std::string_view path,
                                   std::string_view header_lines, std::string_view body,
                                   Millis read_timeout, bool retrying) const;

 private:
  Way way_;
  Timing timing_;
};

}  // namespace api
