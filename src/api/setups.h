// Setups an ask proposes, the yard's standing grants, and the answers to three decisions.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "api/read.h"
#include "api/runs.h"

namespace api {

struct SetupCandidate {
  std::string source;
  std::string file;
  std::map<std::string, std::string> values;  // walked in ascending byte order of the names
  bool operator==(const SetupCandidate&) const = default;
};

struct SetupGrant {
  std::string source;
  std::vector<std::string> calls;
  bool operator==(const SetupGrant&) const = default;
};

struct SetupPreset {
  std::string name;
  std::vector<SetupGrant> grants;
  bool operator==(const SetupPreset&) const = default;
};

struct SetupGrantee {
  std::string group;
  std::string crew;
  bool operator==(const SetupGrantee&) const = default;
};

struct Setup {
  std::string pack;
  std::string label;
  std::vector<std::string> account;
  std::string account_file;
  bool given = false;
  std::vector<std::string> missing;
  std::vector<SetupCandidate> candidates;
  std::vector<std::string> does;
  std::string back;
  std::string back_by;
  std::vector<RunSource> carried;
  std::vector<SetupPreset> presets;
  std::vector<SetupGrantee> to;
  bool operator==(const Setup&) const = default;
};

struct GrantGiven {
  std::string at;
  std::string by;
  std::string bead;
  std::uint64_t ask = 0;
  std::string asker;
  bool operator==(const GrantGiven&) const = default;
};

struct SourceGrant {
  std::string source;
  std::string group;
  std::string crew;
  std::string as;
  std::vector<std::string> calls;
  std::string at;
  std::string by;
  std::map<std::string, GrantGiven> given;
  std::map<std::string, std::string> kinds;
  bool operator==(const SourceGrant&) const = default;
};

struct Approved {
  std::vector<std::string> argv;
  std::string result;
  bool operator==(const Approved&) const = default;
};

struct Given {
  std::vector<std::string> given;
  std::string file;
  std::string credential;
  std::string missing;  // one text here, where a setup has a list under the same key
  std::string next;
  bool operator==(const Given&) const = default;
};

struct SetupApproved {
  std::string bead;
  std::uint64_t ask = 0;
  std::string asker;
  std::string pack;
  std::string preset;
  std::vector<std::string> given;
  std::string account;
  bool keep = false;
  std::string result;
  bool operator==(const SetupApproved&) const = default;
};

template <>
struct Shape<SetupCandidate> {
  static constexpr std::string_view name = "SetupCandidate";
  static constexpr auto fields = std::tuple{
      field("source", &SetupCandidate::source),
      field("file", &SetupCandidate::file),
      field("values", &SetupCandidate::values, null_empty),
  };
};

template <>
struct Shape<SetupGrant> {
  static constexpr std::string_view name = "SetupGrant";
  static constexpr auto fields = std::tuple{
      field("source", &SetupGrant::source),
      field("calls", &SetupGrant::calls, null_empty),
  };
};

template <>
struct Shape<SetupPreset> {
  static constexpr std::string_view name = "SetupPreset";
  static constexpr auto fields = std::tuple{
      field("name", &SetupPreset::name),
      field("grants", &SetupPreset::grants, null_empty),
  };
};

template <>
struct Shape<SetupGrantee> {
  static constexpr std::string_view name = "SetupGrantee";
  static constexpr auto fields = std::tuple{
      field("group", &SetupGrantee::group),
      field("crew", &SetupGrantee::crew),
  };
};

template <>
struct Shape<Setup> {
  static constexpr std::string_view name = "Setup";
  static constexpr auto fields = std::tuple{
      field("pack", &Setup::pack),
      field("label", &Setup::label),
      field("account", &Setup::account, null_empty),
      field("account_file", &Setup::account_file),
      field("given", &Setup::given),
      field("missing", &Setup::missing, null_empty),
      field("candidates", &Setup::candidates, null_empty),
      field("does", &Setup::does, null_empty),
      field("back", &Setup::back),
      field("back_by", &Setup::back_by),
      field("carried", &Setup::carried, null_empty),
      field("presets", &Setup::presets, null_empty),
      field("to", &Setup::to, null_empty),
  };
};

template <>
struct Shape<GrantGiven> {
  static constexpr std::string_view name = "GrantGiven";
  static constexpr auto fields = std::tuple{
      field("at", &GrantGiven::at),
      field("by", &GrantGiven::by),
      field("bead", &GrantGiven::bead),
      field("ask", &GrantGiven::ask),
      field("asker", &GrantGiven::asker),
  };
};

template <>
struct Shape<SourceGrant> {
  static constexpr std::string_view name = "SourceGrant";
  static constexpr auto fields = std::tuple{
      field("source", &SourceGrant::source, required),
      field("group", &SourceGrant::group),
      field("crew", &SourceGrant::crew),
      field("as", &SourceGrant::as),
      field("calls", &SourceGrant::calls, null_empty),
      field("at", &SourceGrant::at),
      field("by", &SourceGrant::by),
      field("given", &SourceGrant::given, null_empty),
      field("kinds", &SourceGrant::kinds, null_empty),
  };
};

template <>
struct Shape<Approved> {
  static constexpr std::string_view name = "Approved";
  static constexpr auto fields = std::tuple{
      field("argv", &Approved::argv, null_empty),
      field("result", &Approved::result),
  };
};

template <>
struct Shape<Given> {
  static constexpr std::string_view name = "Given";
  static constexpr auto fields = std::tuple{
      field("given", &Given::given, null_empty),
      field("file", &Given::file),
      field("credential", &Given::credential),
      field("missing", &Given::missing),
      field("next", &Given::next),
  };
};

template <>
struct Shape<SetupApproved> {
  static constexpr std::string_view name = "SetupApproved";
  static constexpr auto fields = std::tuple{
      field("bead", &SetupApproved::bead),
      field("ask", &SetupApproved::ask),
      field("asker", &SetupApproved::asker),
      field("pack", &SetupApproved::pack),
      field("preset", &SetupApproved::preset),
      field("given", &SetupApproved::given, null_empty),
      field("account", &SetupApproved::account),
      field("keep", &SetupApproved::keep),
      field("result", &SetupApproved::result),
  };
};

}  // namespace api
