// Reading what the operator dropped on the window: one file, a folder one level deep, or a
// zip one level deep, each file held to the yard's limits. Every failure is a marked
// `Found` whose reason says what is wrong, so nothing is dropped silently. Blocking: run it
// on the background executor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draft/drafts.h"
#include "util/result.h"

namespace draft {

// The most one dropped folder or zip brings in, and the most one dropped file holds.
inline constexpr std::uint64_t DROP_CEILING = 268435456;

// What a folder or zip may still bring in.
struct Ceiling {
  bool on = false;
  std::uint64_t allowed = 0;
  std::uint64_t ceiling = 0;
};

// One zip member gathered before reading.
struct Entry {
  std::string name;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
};

// `known`: the yard's settings were read, so `blob_cap` holds; `already`: the files the
// target holds plus those earlier paths of the same drop gave; `note`: the files go with a
// note (else with mail), which only words the reasons.
std::vector<Found> dropped_as(const std::filesystem::path& path, bool known, std::uint64_t blob_cap,
                              std::uint64_t file_limit, std::uint64_t already, bool note);
// One file; the flag is true when the ceiling stopped it.
std::pair<Found, bool> dropped_file_with_limit(const std::filesystem::path& path, const std::string& name, bool known,
                                               std::uint64_t blob_cap, std::uint64_t file_limit, std::uint64_t count,
                                               bool note, Ceiling ceiling);
// The name the yard takes, or why it takes none.
util::Result<std::string, std::string> fit_name(std::string_view stem, std::string_view suffix,
                                                std::string_view extension);
std::string batch_over_count(bool note, std::uint64_t count, std::uint64_t already, std::uint64_t file_limit);
std::string over_unpack_ceiling(std::string_view name, std::uint64_t ceiling);
Found unreadable(std::string name, std::string_view error);
// The ceiling of one folder or zip.
std::uint64_t drop_ceiling(bool known, std::uint64_t blob_cap, std::uint64_t file_limit);
// "a.tar.gz" as ("a.tar", ".gz"); ".profile" and "notes" are all stem.
std::pair<std::string, std::string> split_name(std::string_view name);

}  // namespace draft
