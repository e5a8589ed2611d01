// The program's log: every message goes to standard error with the program's name in
// front and is appended, with a time stamp, to one log file per user.
//
// `log` is a class holding only static members rather than a namespace: the C library
// already declares a global function log(), and a namespace of that name would clash
// with it. Qualified names such as log::say still work everywhere.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "util/result.h"

struct log {
  log() = delete;

  // A moment with the offset from UTC it is to be shown in.
  struct Time {
    std::chrono::system_clock::time_point at;
    std::chrono::minutes offset{0};
  };

  // The size past which the file is moved aside to "<path>.1" before a line is added.
  static constexpr std::uintmax_t ROTATE_AT = 1'048'576;

  // Guards nothing but the act of writing a line, so the size check, the rotation and
  // the append of one line never meet another line's. Never destroyed: a yard's thread,
  // let go at exit, may still write a line while the statics go.
  static inline std::mutex& ONE_AT_A_TIME = *new std::mutex;

  // Writes the message to standard error and, when there is a log file, appends it there.
  // Any thread may call it.
  static void say(std::string_view message);

  // The log file's path, from XDG_STATE_HOME, else HOME; none without either.
  static std::optional<std::filesystem::path> file();

  // Appends one line for the message at that time, rotating first when the file would grow
  // past ROTATE_AT.
  static util::Status<std::error_code> keep(const std::filesystem::path& path, const Time& time,
                                            std::string_view message);

  // The pieces of the above, with the environment, the clock and standard error passed in.
  static std::optional<std::filesystem::path> file_from(const char* xdg_state_home,
                                                        const char* home);
  static void say_to(std::string_view message, const std::optional<std::filesystem::path>& path,
                     const Time& now, int error_fd);
  // The current time with the local offset.
  static Time now();
  // "2026-03-01T09:05:07.042+01:00": three fractional digits, the offset always as hours
  // and minutes.
  static std::string stamp(const Time& time);
  // The line kept for a message: the stamp, a space, the message made safe, a line feed.
  static std::string line(const Time& time, std::string_view message);
  // The text with every control character except line feed and tab written as a visible
  // "\xHH" escape, so nothing in a message can steer the terminal that shows it.
  static std::string visible(std::string_view text);
};
