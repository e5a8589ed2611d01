// The feedback form while it is open.
#pragma once

#include <optional>
#include <string>

#include "input/line.h"
#include "kit/app.h"
#include "kit/element.h"

namespace window::feedback {

struct Feedback {
  // The refusal of the last send, or the sentence that a message is wanted.
  std::optional<std::string> note;
  // What had the focus when the form opened.
  std::optional<kit::FocusHandle> before;
  kit::Entity<input::Line> message;
  kit::Entity<input::Line> email;
  bool sending = false;
  bool sent = false;
};

}  // namespace window::feedback
