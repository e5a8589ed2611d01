// Where credential files lie, under the names the rest of the program knows them by; the
// rules are kept in the files module, below the settings, which place the files too.
#pragma once

#include "files/paths.h"

namespace yard {

using files::token_path;
using files::check_token_file_target;
using files::is_bare;
using files::same_file;
using files::resolved_path;
using files::normalize_path;

}  // namespace yard
