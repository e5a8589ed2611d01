// A PulseAudio server of the test's own with a null speaker and a null microphone, so
// sound goes through the real audio system without touching the desktop's. What is
// played on the speaker comes back on the default microphone (the speaker's monitor,
// remapped).
#pragma once

#include "support/scratch.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace support {

class SoundServer {
 public:
  SoundServer() {
    const auto runtime = scratch_ / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    socket_ = (scratch_ / "native").string();
    std::ofstream script(scratch_ / "server.pa");
    script << "load-module module-native-protocol-unix socket=" << socket_ << " auth-anonymous=1\n"
           << "load-module module-null-sink sink_name=speaker format=float32le rate=48000 channels=2\n"
           // Qt lists no monitor as a microphone: a remapped source carries the monitor.
           << "load-module module-remap-source source_name=heard master=speaker.monitor format=s16le rate=44100 channels=1\n"
           << "load-module module-null-source source_name=microphone\n"
           << "set-default-sink speaker\n"
           << "set-default-source heard\n";
    script.close();
    const pid_t launcher = ::fork();
    if (launcher == 0) {
      ::setenv("HOME", scratch_.path().c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
      const std::string file = "--file=" + (scratch_ / "server.pa").string();
      // Root is refused only with a warning; CI runs the tests as root.
      ::execlp("pulseaudio", "pulseaudio", "-n", file.c_str(), "--daemonize=yes", "--exit-idle-time=-1",
               "--use-pid-file=yes", "--system=no", "--log-target=stderr", "--log-level=error", nullptr);
      ::_exit(127);
    }
    // The launcher returns once the daemon serves.
    int status = 0;
    if (launcher < 0 || ::waitpid(launcher, &status, 0) != launcher || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      return;
    }
    std::ifstream pid(runtime / "pulse" / "pid");
    pid >> pid_;
  }
  ~SoundServer() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  bool running() const { return pid_ > 0; }
  // For PULSE_SERVER.
  std::string address() const { return "unix:" + socket_; }

 private:
  Scratch scratch_;
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace support
