// What a focused text element tells the input method about itself.
#pragma once

namespace kit {

struct InputHints {
  // A secret (a masked line): no surrounding text is given, and the input method is asked
  // to hide, not learn and not predict what is typed.
  bool secret = false;
};

}  // namespace kit
