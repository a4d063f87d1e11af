#pragma once
// The game's sounds are rendered from small recipes at build time, so the repository holds
// recipes instead of audio files. One entry per clip:
//   {"path": "Saund/OtherSaund/Move", "kind": "whoosh", "duration": 0.3, ...}
// The kinds and their fields are listed in docs/sounds.md.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace soundgen {

// Every clip is written 16-bit mono at this rate.
inline constexpr int kSampleRate = 22050;

// A recipe that cannot be rendered. The message starts with the entry's clip path (or its
// position in the list when it has no usable path) so the faulty entry is easy to find.
class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Renders one recipe entry to samples at kSampleRate. Deterministic: the same entry always
// gives the same samples. Throws RecipeError for a malformed entry.
std::vector<int16_t> RenderClip(const nlohmann::json& recipe);

// Reads the recipe file ({"clips": [entry, ...]}, comments allowed) and writes every clip as
// outDir/<path>.wav, keeping the path's folders. Nothing is written when any entry is
// malformed. Returns the number of clips written.
int GenerateAll(const std::filesystem::path& recipesPath, const std::filesystem::path& outDir);

// Where GenerateAll puts the clip with this path (UTF-8, '/'-separated, no extension).
std::filesystem::path ClipFile(const std::filesystem::path& outDir, const std::string& clipPath);

void WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples,
              int sampleRate);

}  // namespace soundgen
