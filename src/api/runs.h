// What an ask would run (api::Run and the sources and pack it carries) and what ran (api::Ran).
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/read.h"

namespace api {

struct RunFile {
  std::string program;
  std::string text;
  std::string sha256;
  bool operator==(const RunFile&) const = default;
};

struct RunFileDiff {
  std::string program;
  std::string old_sha256;
  std::string new_sha256;
  std::string diff;
  bool operator==(const RunFileDiff&) const = default;
};

struct RunRemoved {
  std::string path;
  std::string sha256;
  std::string text;
  bool operator==(const RunRemoved&) const = default;
};

struct RunSource {
  std::string name;
  std::string text;
  std::vector<RunFile> files;
  std::vector<RunFileDiff> old;
  std::vector<RunRemoved> removed;
  bool operator==(const RunSource&) const = default;
};

struct RunPlanObject {
  std::string name;
  std::string file_old_sha256;
  std::string file_new_sha256;
  std::string text;
  std::string diff;
  bool operator==(const RunPlanObject&) const = default;
};

struct RunPlan {
  std::vector<RunPlanObject> objects;
  bool operator==(const RunPlan&) const = default;
};

struct RunPack {
  std::string name;
  std::string kind;
  std::string depot;
  std::string label;
  std::optional<RunPlan> plan;
  bool operator==(const RunPack&) const = default;
};

struct Run {
  std::vector<std::string> argv;
  std::string command;
  std::string description;
  std::vector<std::string> does;
  std::string back;
  std::string back_by;
  std::vector<RunSource> carried;
  std::optional<RunPack> pack;

  // The command line the operator is shown: `command` when it holds a byte, else
  // "shuntr " and the arguments joined by single blanks (unquoted).
  std::string line() const;
  bool operator==(const Run&) const = default;
};

struct Ran {
  std::vector<std::string> argv;
  std::string result;
  bool failed = false;

  // "shuntr " and the arguments joined by single blanks.
  std::string line() const;
  bool operator==(const Ran&) const = default;
};

// The yard's result text that marks an approval whose command is still to run.
inline constexpr std::string_view TO_BE_CARRIED_OUT = "approved, to be carried out";

template <>
struct Shape<RunFile> {
  static constexpr std::string_view name = "RunFile";
  static constexpr auto fields = std::tuple{
      field("program", &RunFile::program),
      field("text", &RunFile::text),
      field("sha256", &RunFile::sha256),
  };
};

template <>
struct Shape<RunFileDiff> {
  static constexpr std::string_view name = "RunFileDiff";
  static constexpr auto fields = std::tuple{
      field("program", &RunFileDiff::program),
      field("old_sha256", &RunFileDiff::old_sha256),
      field("new_sha256", &RunFileDiff::new_sha256),
      field("diff", &RunFileDiff::diff),
  };
};

template <>
struct Shape<RunRemoved> {
  static constexpr std::string_view name = "RunRemoved";
  static constexpr auto fields = std::tuple{
      field("path", &RunRemoved::path),
      field("sha256", &RunRemoved::sha256),
      field("text", &RunRemoved::text),
  };
};

template <>
struct Shape<RunSource> {
  static constexpr std::string_view name = "RunSource";
  static constexpr auto fields = std::tuple{
      field("name", &RunSource::name),
      field("text", &RunSource::text),
      field("files", &RunSource::files, null_empty),
      field("old", &RunSource::old, null_empty),
      field("removed", &RunSource::removed, null_empty),
  };
};

template <>
struct Shape<RunPlanObject> {
  static constexpr std::string_view name = "RunPlanObject";
  static constexpr auto fields = std::tuple{
      field("name", &RunPlanObject::name),
      field("file_old_sha256", &RunPlanObject::file_old_sha256),
      field("file_new_sha256", &RunPlanObject::file_new_sha256),
      field("text", &RunPlanObject::text),
      field("diff", &RunPlanObject::diff),
  };
};

template <>
struct Shape<RunPlan> {
  static constexpr std::string_view name = "RunPlan";
  static constexpr auto fields = std::tuple{
      field("objects", &RunPlan::objects, null_empty),
  };
};

template <>
struct Shape<RunPack> {
  static constexpr std::string_view name = "RunPack";
  static constexpr auto fields = std::tuple{
      field("name", &RunPack::name),
      field("kind", &RunPack::kind),
      field("depot", &RunPack::depot),
      field("label", &RunPack::label),
      field("plan", &RunPack::plan),
  };
};

template <>
struct Shape<Run> {
  static constexpr std::string_view name = "Run";
  static constexpr auto fields = std::tuple{
      field("argv", &Run::argv, null_empty),
      field("command", &Run::command),
      field("description", &Run::description),
      field("does", &Run::does, null_empty),
      field("back", &Run::back),
      field("back_by", &Run::back_by),
      field("carried", &Run::carried, null_empty),
      field("pack", &Run::pack),
  };
};

template <>
struct Shape<Ran> {
  static constexpr std::string_view name = "Ran";
  static constexpr auto fields = std::tuple{
      field("argv", &Ran::argv, null_empty),
      field("result", &Ran::result),
      field("failed", &Ran::failed),
  };
};

}  // namespace api
