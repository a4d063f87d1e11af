// include_check [ROOT]: lists the includes that go against the folder chain or the engine's
// layers; exit code 1 when there is any.
#include <cstdio>

#include "tools/include_check/include_check.h"

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : ".";
  auto found = include_check::Check(root);
  for (auto& v : found) std::printf("%s\n", include_check::Describe(v).c_str());
  return found.empty() ? 0 : 1;
}
