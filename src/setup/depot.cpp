// Setting up a depot: its name, the folder's branch, and the answers to shuntr's questions.
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "fetch/text.h"
#include "setup/shuntr.h"
#include "util/utf8.h"

namespace setup {

namespace {

using Words = std::vector<std::string>;

void add_folder(std::vector<std::filesystem::path>& folders, const std::optional<std::filesystem::path>& file) {
  if (!file || file->relative_path().empty()) return;  // "/" has no parent
  std::filesystem::path folder = file->parent_path();
  if (!folder.is_absolute()) return;
  if (std::any_of(folders.begin(), folders.end(), [&](const auto& f) { return fetch::same_folder(f, folder); })) return;
  folders.push_back(folder);
}

}  // namespace

std::string widened(std::string_view path, const Doctor& doctor) {
  std::vector<std::filesystem::path> folders;
  for (const std::string& f : fetch::path_folders(path)) folders.emplace_back(f);
  auto visit = [&](const Item& item) {
    add_folder(folders, item.login_shell_path);
    if (item.fetch) add_folder(folders, item.fetch->path);
  };
  for (const Item& item : doctor.machine) {
    visit(item);
    for (const Item& alt : item.any_of) visit(alt);
  }
  std::string out;
  bool first = true;
  for (const auto& f : folders) {
    if (f.string().find(':') != std::string::npos) continue;
    if (!first) out += ':';
    out += f.string();
    first = false;
  }
  return out;
}

std::string depot_name(const std::filesystem::path& folder) {
  std::filesystem::path last = folder.filename();
  if (last.empty()) last = folder.parent_path().filename();  // "/a/b/" names b
  if (folder.relative_path().empty()) return {};
  std::string text = util::utf8::lossy(last.string());
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  u.toLower(icu::Locale::getRoot());
  icu::UnicodeString kept;
  for (int32_t i = 0; i < u.length();) {
    UChar32 c = u.char32At(i);
    kept.append(u_isalnum(c) || c == '_' ? c : UChar32('-'));
    i += U16_LENGTH(c);
  }
  std::string out;
  kept.toUTF8String(out);
  std::size_t b = out.find_first_not_of('-');
  if (b == std::string::npos) return {};
  std::size_t e = out.find_last_not_of('-');
  return out.substr(b, e - b + 1);
}

namespace {

// git's trimmed output, or none when it cannot be started, fails or does not end in time.
std::optional<std::string> git(const std::filesystem::path& folder, const std::string& path, const Words& last,
                               const GitTiming& timing) {
  fetch::Command c;
  c.program = "git";
  c.args = {"-c", "core.fsmonitor=false", "-C", folder.string()};
  c.args.insert(c.args.end(), last.begin(), last.end());
  c.path = path;
  c.env = {{"GIT_OPTIONAL_LOCKS", "0"}};
  c.out = fetch::Command::Io::Pipe;
  // git is found on the given PATH, as a shell would find it.
  for (const std::string& dir : fetch::path_folders(path)) {
    std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / "git";
    if (fetch::executable(candidate)) {
      c.program = candidate;
      break;
    }
  }
  const auto from = std::chrono::steady_clock::now();
  auto child = fetch::started(c);
  if (!child.ok()) return std::nullopt;
  fetch::Drain out{child->take_out(), fetch::Sink{1 << 20}, {}};
  fetch::Watched w = fetch::watch(*child, {&out}, timing.limit, timing.poll, from);
  if (!w.ended()) {
    fetch::stop_group(*child);
    return std::nullopt;
  }
  if (!w.clean()) return std::nullopt;
  return std::string(util::utf8::trim(util::utf8::lossy(out.sink.bytes)));
}

}  // namespace

std::optional<std::string> branch_of(const std::filesystem::path& folder, const std::string& path,
                                     const GitTiming& timing) {
  auto inside = git(folder, path, {"rev-parse", "--is-inside-work-tree"}, timing);
  if (!inside || *inside != "true") return std::nullopt;
  return git(folder, path, {"branch", "--show-current"}, timing);
}

std::optional<std::string> base_branch(const std::filesystem::path& folder, const std::string& typed,
                                       const std::string& path, const GitTiming& timing) {
  auto current = branch_of(folder, path, timing);
  if (!current) return std::nullopt;
  if (!typed.empty()) return typed;
  if (current->empty()) return std::nullopt;  // a detached head has no branch to start from
  return *current;
}

namespace {

// The answer words for one element of "missing", or the sentence when cabwright has none.
util::Result<std::pair<std::string, std::string>> answer_for(const std::string& element, const DepotFor& d) {
  auto no_answer = [&] { return util::err("shuntr asks for something cabwright has no answer to: " + element); };
  std::size_t space = element.find(' ');
  if (space == std::string::npos) return no_answer();
  std::string flag = element.substr(0, space);
  std::string rest = element.substr(space + 1);
  std::size_t eq = rest.find('=');
  if (eq == std::string::npos) return no_answer();
  std::string key = rest.substr(0, eq);
  if (flag == "--bind") return std::pair{flag, key + "=" + d.harness};
  if (flag == "--members") return std::pair{flag, key + "=" + (key == "decisions" ? d.operator_ : std::string())};
  return no_answer();
}

}  // namespace

util::Status<std::string> Shuntr::depot(const DepotFor& d) const {
  if (!util::utf8::valid(d.folder.string())) return util::err("The folder's path is no text.");
  Words add{"depot", "add"};
  if (d.base) add.push_back("--base=" + *d.base);
  auto added = run(add, {d.name, d.folder.string()}).and_then([](Ran r) { return std::move(r).done("depot add"); });
  if (!added.ok()) return util::err(std::move(added).error());

  const std::string stuck = "shuntr went on asking for the depot's groups, and the depot is not set up.";
  Words answers;
  for (int pass = 1;; ++pass) {
    Words words{"depot", "init", "--yes"};
    words.insert(words.end(), answers.begin(), answers.end());
    auto ran = run(words, {d.name});
    if (!ran.ok()) return util::err(std::move(ran).error());
    const json::Value* missing = ran->value.find("missing");
    if (missing == nullptr || !missing->is_array() || ran->status != 2) {
      return std::move(*ran).done("depot init").transform([](json::Value) { return util::Done{}; });
    }
    const std::size_t before = answers.size();
    for (const json::Value& element : missing->as_array()) {
      if (!element.is_string()) continue;
      auto answer = answer_for(element.as_string(), d);
      if (!answer.ok()) return util::err(std::move(answer).error());
      if (std::find(answers.begin(), answers.end(), answer->second) != answers.end()) continue;
      answers.push_back(answer->first);
      answers.push_back(answer->second);
    }
    if (answers.size() == before || pass == 4) return util::err(stuck);
  }
}

}  // namespace setup
