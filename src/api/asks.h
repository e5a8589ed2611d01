// The asks a yard puts to the operator, and the smaller records an ask carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/read.h"
#include "api/runs.h"
#include "api/setups.h"

namespace api {

struct AskOption {
  std::string label;
  std::string consequence;
  bool operator==(const AskOption&) const = default;
};

struct AskWeight {
  std::string class_;  // the key "class" (a C++ keyword)
  std::string line;
  bool operator==(const AskWeight&) const = default;
};

struct AboutBead {
  std::string id;
  std::string title;
  std::string stage;
  bool operator==(const AboutBead&) const = default;
};

struct Identity {
  std::string source;
  std::string sender;
  std::string channel;
  bool operator==(const Identity&) const = default;
};

struct Secret {
  std::string source;
  std::vector<std::string> env;
  std::string line;
  bool operator==(const Secret&) const = default;
};

struct OpenAsk {
  std::string bead;
  std::string bead_title;
  std::string topic;
  std::uint64_t ask = 0;
  std::string question;
  std::string asker;
  std::string since;
  std::optional<Secret> secret;
  bool concealed = true;
  std::optional<Run> run;
  std::optional<Setup> setup;
  std::optional<Identity> identity;
  std::vector<AskWeight> weight;
  bool operator==(const OpenAsk&) const = default;
};

struct DecidedAsk {
  std::string bead;
  std::string bead_title;
  std::string topic;
  std::uint64_t ask = 0;
  std::string question;
  std::string asker;
  std::string since;
  std::string state;
  std::uint64_t option = 0;
  std::string option_label;
  std::string words;
  std::string by;
  std::string return_at;
  std::optional<Secret> secret;
  bool concealed = true;
  std::vector<std::string> given;
  std::optional<Run> run;
  std::optional<Setup> setup;
  std::optional<Identity> identity;
  std::vector<AskWeight> weight;
  std::optional<Ran> ran;
  bool operator==(const DecidedAsk&) const = default;
};

struct Asks {
  std::vector<OpenAsk> open;
  std::vector<DecidedAsk> decided;
  bool operator==(const Asks&) const = default;
};

struct BeadAsk {
  std::uint64_t ask = 0;
  std::string to;
  std::string asker;
  std::string since;
  std::string question;
  std::vector<std::string> context;
  std::vector<AskOption> options;
  std::uint64_t recommend = 0;
  std::string why;
  std::vector<AboutBead> about;
  std::string state;
  std::uint64_t option = 0;
  std::string words;
  std::string by;
  std::string return_at;
  std::optional<Secret> secret;
  bool concealed = true;
  std::vector<std::string> given;
  std::optional<Run> run;
  std::optional<Setup> setup;
  std::optional<Identity> identity;
  std::vector<AskWeight> weight;
  std::optional<Ran> ran;
  bool operator==(const BeadAsk&) const = default;
};

// The words of an ask's `state`.
inline constexpr std::string_view ANSWERED = "answered";
inline constexpr std::string_view DECLINED = "declined";
inline constexpr std::string_view PUT_ASIDE = "put aside";
inline constexpr std::string_view TAKEN_BACK = "taken back";
inline constexpr std::string_view OPEN = "open";

template <>
struct Shape<AskOption> {
  static constexpr std::string_view name = "AskOption";
  static constexpr auto fields = std::tuple{
      field("label", &AskOption::label),
      field("consequence", &AskOption::consequence),
  };
};

template <>
struct Shape<AskWeight> {
  static constexpr std::string_view name = "AskWeight";
  static constexpr auto fields = std::tuple{
      field("class", &AskWeight::class_),
      field("line", &AskWeight::line),
  };
};

template <>
struct Shape<AboutBead> {
  static constexpr std::string_view name = "AboutBead";
  static constexpr auto fields = std::tuple{
      field("id", &AboutBead::id),
      field("title", &AboutBead::title),
      field("stage", &AboutBead::stage),
  };
};

template <>
struct Shape<Identity> {
  static constexpr std::string_view name = "Identity";
  static constexpr auto fields = std::tuple{
      field("source", &Identity::source),
      field("sender", &Identity::sender),
      field("channel", &Identity::channel),
  };
};

template <>
struct Shape<Secret> {
  static constexpr std::string_view name = "Secret";
  static constexpr auto fields = std::tuple{
      field("source", &Secret::source),
      field("env", &Secret::env, null_empty),
      field("line", &Secret::line),
  };
};

template <>
struct Shape<OpenAsk> {
  static constexpr std::string_view name = "OpenAsk";
  static constexpr auto fields = std::tuple{
      field("bead", &OpenAsk::bead, required),
      field("bead_title", &OpenAsk::bead_title),
      field("topic", &OpenAsk::topic),
      field("ask", &OpenAsk::ask),
      field("question", &OpenAsk::question),
      field("asker", &OpenAsk::asker),
      field("since", &OpenAsk::since),
      field("secret", &OpenAsk::secret),
      field("concealed", &OpenAsk::concealed),
      field("run", &OpenAsk::run),
      field("setup", &OpenAsk::setup),
      field("identity", &OpenAsk::identity),
      field("weight", &OpenAsk::weight, null_empty),
  };
};

template <>
struct Shape<DecidedAsk> {
  static constexpr std::string_view name = "DecidedAsk";
  static constexpr auto fields = std::tuple{
      field("bead", &DecidedAsk::bead, required),
      field("bead_title", &DecidedAsk::bead_title),
      field("topic", &DecidedAsk::topic),
      field("ask", &DecidedAsk::ask),
      field("question", &DecidedAsk::question),
      field("asker", &DecidedAsk::asker),
      field("since", &DecidedAsk::since),
      field("state", &DecidedAsk::state),
      field("option", &DecidedAsk::option),
      field("option_label", &DecidedAsk::option_label),
      field("words", &DecidedAsk::words),
      field("by", &DecidedAsk::by),
      field("return_at", &DecidedAsk::return_at),
      field("secret", &DecidedAsk::secret),
      field("concealed", &DecidedAsk::concealed),
      field("given", &DecidedAsk::given, null_empty),
      field("run", &DecidedAsk::run),
      field("setup", &DecidedAsk::setup),
      field("identity", &DecidedAsk::identity),
      field("weight", &DecidedAsk::weight, null_empty),
      field("ran", &DecidedAsk::ran),
  };
};

template <>
struct Shape<Asks> {
  static constexpr std::string_view name = "Asks";
  static constexpr auto fields = std::tuple{
      field("open", &Asks::open, null_empty),
      field("decided", &Asks::decided, null_empty),
  };
};

template <>
struct Shape<BeadAsk> {
  static constexpr std::string_view name = "BeadAsk";
  static constexpr auto fields = std::tuple{
      field("ask", &BeadAsk::ask),
      field("to", &BeadAsk::to),
      field("asker", &BeadAsk::asker),
      field("since", &BeadAsk::since),
      field("question", &BeadAsk::question),
      field("context", &BeadAsk::context, null_empty),
      field("options", &BeadAsk::options, null_empty),
      field("recommend", &BeadAsk::recommend),
      field("why", &BeadAsk::why),
      field("about", &BeadAsk::about, null_empty),
      field("state", &BeadAsk::state),
      field("option", &BeadAsk::option),
      field("words", &BeadAsk::words),
      field("by", &BeadAsk::by),
      field("return_at", &BeadAsk::return_at),
      field("secret", &BeadAsk::secret),
      field("concealed", &BeadAsk::concealed),
      field("given", &BeadAsk::given, null_empty),
      field("run", &BeadAsk::run),
      field("setup", &BeadAsk::setup),
      field("identity", &BeadAsk::identity),
      field("weight", &BeadAsk::weight, null_empty),
      field("ran", &BeadAsk::ran),
  };
};

}  // namespace api
