// The fonts made ready off the UI thread while the window is being opened. The first text a
// window lays out otherwise waits for the font configuration to be read and every installed
// font to be listed (half the first frame's time); a thread does it meanwhile. It starts
// before the Qt application is made, reading the font configuration while Qt connects to the
// display, and lists the fonts once the application exists. What it finds is the process's:
// the font database and its fallback families, and the font configuration.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kit {

class FontWarmup {
 public:
  // Starts the thread, which reads the font configuration at once. `samples` are texts the
  // first frame shows, so that the fonts they fall back to are looked up as well.
  explicit FontWarmup(std::vector<std::string> samples);
  // Waits for the thread, which is done long before the application ends; a thread still
  // waiting for the application goes without listing the fonts.
  ~FontWarmup();
  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

  // While it lives, the thread may use the Qt application: made after the application
  // and gone before it, it waits for the thread when it goes.
  class Listing {
   public:
    explicit Listing(FontWarmup& warmup) : warmup_(warmup) {}
    ~Listing() { warmup_.join(); }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

   private:
    FontWarmup& warmup_;
  };

  // Call once the Qt application exists: the fonts are listed from then on.
  [[nodiscard]] Listing application_made();

 private:
  enum class Next { wait, list, leave };
  // Whether the fonts are to be listed, once the application exists or the warmup ends.
  bool wait_for_application();
  void tell(Next next);
  void join();

  std::mutex mutex_;
  std::condition_variable changed_;
  Next next_ = Next::wait;
  std::thread thread_;
};

}  // namespace kit
