// The run step's pieces on Qt alone, used until the UI kit's windows, actions and key
// bindings take their place.
#pragma once

#include "shell/run.h"

namespace shell {

Launch plain_launch();

}  // namespace shell
