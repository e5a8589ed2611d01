// Opening a web page in the operator's browser. The program uses the desktop's handler
// (QDesktopServices, which goes through xdg-open or the OpenURI portal, never a shell);
// tests put their own opener in place as an application value.
#pragma once

#include <functional>
#include <string>

namespace kit {

class App;

struct Opener {
  std::function<void(const std::string& url)> open;
};

// Through the application's Opener when one is set; else the desktop's handler, except on
// the headless platform, where nothing is opened.
void open_url(App& app, const std::string& url);

}  // namespace kit
