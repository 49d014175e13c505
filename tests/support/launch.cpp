#include "tests/support/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace tp::testing {
namespace {

// The list points into `texts`, which must outlive it unchanged; the closing null is what exec
// needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

}  // namespace

pid_t launch(const Launch& how) {
  if (how.command.empty()) return -1;
  std::vector<std::string> words = how.command;
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (!how.environment.contains(entry.substr(0, entry.find('=')))) env_text.push_back(entry);
  }
  for (const auto& [name, value] : how.environment) {
    if (value) env_text.push_back(name + "=" + *value);
  }
  std::vector<char*> argv = pointers(words);
  std::vector<char*> envp = pointers(env_text);

  // The child tells why it could not become the program through a pipe that
  // exec closes: nothing on it means the program runs.
  int failure[2];
  if (::pipe2(failure, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int streams[3] = {how.in, how.out, how.err};
    bool ready = true;
    for (int stream = 0; stream < 3 && ready; ++stream) {
      if (streams[stream] >= 0 && streams[stream] != stream) ready = ::dup2(streams[stream], stream) >= 0;
    }
    if (ready && how.own_group) ready = ::setpgid(0, 0) == 0;
    if (ready && !how.folder.empty()) ready = ::chdir(how.folder.c_str()) == 0;
    if (ready && how.umask) ::umask(*how.umask);
    if (ready && how.file_size_limit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*how.file_size_limit, *how.file_size_limit};
      ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    if (ready) ::execvpe(argv[0], argv.data(), envp.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t told = ::write(failure[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(failure[1]);
  if (pid < 0) {
    ::close(failure[0]);
    return -1;
  }
  int error = 0;
  ssize_t got;
  while ((got = ::read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(failure[0]);
  if (got > 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return pid;
}

}  // namespace tp::testing
