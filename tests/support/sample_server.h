// A fake yard that answers from a sample yard, as the standalone fake-yard program serves it:
// its reads answer the sample as it stands, and its acting calls change it as a yard would,
// each followed by the events a yard writes.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "support/fake_yard.h"
#include "support/live_sample.h"
#include "support/sample.h"

namespace support {

class SampleServer {
 public:
  // Serves the sample on a Unix socket at `path` (a fresh folder when empty).
  SampleServer(SampleYard sample, std::string path = {}, LiveSample::Options options = {});
  ~SampleServer();
  const std::string& socket_path() const { return yard_->server().socket_path(); }
  FakeYard& yard() { return *yard_; }
  // Adds a new event to the yard and sends it to every open stream.
  void add_event();
  std::uint64_t head() const;
  LiveSample::Counts counts() const;
  // Ends every open stream, as a restart of the yard does: each client opens its stream
  // again and reads the yard anew.
  void cut_streams();

 private:
  void stream(const Request& r, Peer& peer);
  // Answers a call from the sample as it stands, under the lock.
  void read(const std::string& kind, std::function<Answer(LiveSample&, const json::Value&)> answer);
  void act(const std::string& kind);
  void put_blob(const Request& r, Peer& peer);

  std::unique_ptr<FakeYard> yard_;
  mutable std::mutex mutex_;
  std::condition_variable added_;
  LiveSample live_;
  std::uint64_t cuts_ = 0;
};

}  // namespace support
