// Sending one letter: the yard's limits checked, the files uploaded in order, then Mail or
// MailPeer. Blocking: it runs on the background executor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "draft/drafts.h"
#include "model/parties.h"
#include "util/result.h"
#include "window/rail/picture.h"

namespace window::rail {

// The blob reference of each attachment in order, or why the letter did not go (with the
// attachment at fault, the words and the attachments as they were given).
util::Result<std::vector<api::BlobRef>, Unsent> post(const api::Client& client, std::string_view actor,
                                                     const model::Target& target, std::string_view words,
                                                     const std::vector<draft::Attachment>& attachments);

// The target as sentences name it: the name alone in this yard, "{}@{}" at a linked one.
std::string written(const model::Target& target);

}  // namespace window::rail
