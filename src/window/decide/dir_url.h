// The file URL of a local folder, for links the window opens.
#pragma once

#include <filesystem>
#include <string>

namespace window::asks {

// "file://" and the path's bytes, every byte but letters, digits and "-._~/"
// percent-encoded.
std::string dir_url(const std::filesystem::path& path);

}  // namespace window::asks
