// One bead as the yard answers it, with its notes and asks.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "api/asks.h"
#include "api/files.h"
#include "api/read.h"

namespace api {

struct BeadNote {
  std::uint64_t seq = 0;
  std::string kind;
  std::string author;
  std::string text;
  std::string at;
  std::vector<BlobRef> files;
  bool operator==(const BeadNote&) const = default;
};

struct Bead {
  std::string id;
  std::string title;
  std::string body;
  std::string stage;
  std::vector<std::string> labels;
  std::vector<BeadNote> notes;
  std::vector<BeadAsk> asks;
  bool operator==(const Bead&) const = default;
};

template <>
struct Shape<BeadNote> {
  static constexpr std::string_view name = "BeadNote";
  static constexpr auto fields = std::tuple{
      field("seq", &BeadNote::seq),
      field("kind", &BeadNote::kind),
      field("author", &BeadNote::author),
      field("text", &BeadNote::text),
      field("at", &BeadNote::at),
      field("files", &BeadNote::files, null_empty),
  };
};

template <>
struct Shape<Bead> {
  static constexpr std::string_view name = "Bead";
  static constexpr auto fields = std::tuple{
      field("id", &Bead::id),
      field("title", &Bead::title),
      field("body", &Bead::body),
      field("stage", &Bead::stage),
      field("labels", &Bead::labels, null_empty),
      field("notes", &Bead::notes, null_empty),
      field("asks", &Bead::asks, null_empty),
  };
};

}  // namespace api
