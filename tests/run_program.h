// Starts a program of ours through the shell and collects what it printed (both streams).
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace test_run {

struct Outcome {
  int status = -1;  // the exit status, -1 when it did not exit by itself
  std::string output;
};

// `args` are shell words, quoted by the caller where they need it.
inline Outcome Run(const std::string& program, const std::string& args) {
  Outcome r;
  std::string cmd = "'" + program + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace test_run
