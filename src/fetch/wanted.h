// How to fetch one program, as shuntr's doctor describes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fetch {

struct Wanted {
  std::string version;
  std::string url;
  std::string sha256;  // hexadecimal, either case
  std::uint64_t size = 0;
  std::optional<std::string> member;  // the file to take out of a gzip'd tar archive
  std::vector<std::string> run;       // not empty: the download is an installer run with these
  std::filesystem::path path;         // where the program is to be placed
  bool operator==(const Wanted&) const = default;
};

}  // namespace fetch
