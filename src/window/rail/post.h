// Sending one letter with its attached files: blocking, off the UI thread.
#pragma once

#include <string>
#include <vector>

#include "api/client.h"
#include "draft/drafts.h"
#include "model/parties.h"
#include "util/result.h"
#include "window/rail/picture.h"

namespace window::rail {

// With files: reads the yard's limits, refuses too many files or one too large before
// anything goes up, uploads each in order, then sends the letter with them. Without files
// it reads nothing and uploads nothing. Gives the uploaded files' references in order, or
// what did not go and why.
util::Result<std::vector<api::BlobRef>, Unsent> post(const api::Client& client, const std::string& actor,
                                                       const model::Target& target, const std::string& words,
                                                       const std::vector<draft::Attachment>& attachments);

}  // namespace window::rail
