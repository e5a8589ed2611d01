// The fonts made ready off the UI thread while the window is being opened. The first text a
// window lays out otherwise waits for the font configuration to be read and every installed
// font to be listed (half the first frame's time); a thread started once the application
// exists does it meanwhile. What it finds is the process's: the font database and its
// fallback families, and the font configuration.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace kit {

class FontWarmup {
 public:
  // Starts the thread; call once the Qt application exists. `samples` are texts the first
  // frame shows, so that the fonts they fall back to are looked up as well.
  explicit FontWarmup(std::vector<std::string> samples);
  // Waits for the thread, which is done long before the application ends.
  ~FontWarmup();
  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace kit
