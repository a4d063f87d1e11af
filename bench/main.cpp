#include <algorithm>
#include <cstring>

#include "bench/bench.h"

// bench [filter]: runs every figure whose name contains filter.
int main(int argc, char** argv) {
  const char* filter = argc > 1 ? argv[1] : "";
  auto figs = bench::Figures();
  std::sort(figs.begin(), figs.end(), [](auto& a, auto& b) { return a.name < b.name; });
  for (auto& f : figs)
    if (std::strstr(f.name.c_str(), filter)) f.run();
  return 0;
}
