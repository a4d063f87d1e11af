// soundgen RECIPES OUTDIR: renders every clip of the recipe file to OUTDIR/<path>.wav.
#include <iostream>

#include "tools/soundgen/soundgen_lib.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: soundgen RECIPES OUTDIR\n";
    return 2;
  }
  try {
    const int count = soundgen::GenerateAll(argv[1], argv[2]);
    std::cout << "soundgen: " << count << " clips written to " << argv[2] << "\n";
  } catch (const std::exception& e) {
    std::cerr << "soundgen: error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
