#include "api/runs.h"

namespace api {
namespace {

std::string shuntr_line(const std::vector<std::string>& argv) {
  std::string line = "shuntr ";
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

std::string Run::line() const { return command.empty() ? shuntr_line(argv) : command; }

std::string Ran::line() const { return shuntr_line(argv); }

}  // namespace api
