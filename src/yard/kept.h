// The credential files under the names the rest of the program knows them by; they are kept
// in the files module, below the settings, which read them too.
#pragma once

#include "files/kept.h"

namespace yard {

using files::KeptKind;
using files::KeptToken;
using files::TOKEN;
using files::SESSION;
using files::VOICE_KEY;
using files::kept_as;
using files::is_managed_token_file;
using files::is_managed_session_file;
using files::TokenPlace;
using files::token_place;
using files::keep_voice_key;

}  // namespace yard
