// The game loads every sound by path under "Saund/"; all of them must come out of the
// recipes as real, audible clips, and the looping ones must join without a click.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/soundgen/soundgen_lib.h"

namespace {

namespace fs = std::filesystem;

// One-shot chore sounds, by sound number 0..64.
constexpr const char* kOneShots[] = {
    "Saund/Kitchen/Dishes/Wisp",
    "Saund/Kitchen/Dishes/SoapingDone",
    "Saund/Kitchen/Dishes/DishesClear",
    "Saund/Kitchen/Dishes/Krane",
    "Saund/Kitchen/Dishes/DishesDone",
    "Saund/OtherSaund/LevelDone",
    "Saund/OtherSaund/TakeItems",
    "Saund/OtherSaund/Magic_7",
    "Saund/Kitchen/Dishes/Dishes_1/Take",
    "Saund/Kitchen/Dishes/Dishes_1/Drop",
    "Saund/Kitchen/Stove/Pots",
    "Saund/Kitchen/Fridge/Take",
    "Saund/Kitchen/Fridge/Drop",
    "Saund/Room/TV/Saund",
    "Saund/OtherSaund/WrongItem",
    "Saund/Room/Shoes/Drop",
    "Saund/OtherSaund/ReturnItem",
    "Saund/Cabinet/Trash/DropTrash",
    "Saund/Bedroom/Bed/Blanket",
    "Saund/Loft/Stairs/Nail",
    "Saund/Loft/Table/OpenCap",
    "Saund/Kitchen/Dishes/KraneСlose",  // Cyrillic С
    "Saund/Kitchen/Dishes/Dishes_1/DropSpoon",
    "Saund/OtherSaund/Move",
    "Saund/Loft/Table/CloseCap",
    "Saund/Ogg/sx_bowl",
    "Saund/Ogg/sx_dish",
    "Saund/Ogg/sx_spoon",
    "Saund/Ogg/sx_bottle",
    "Saund/Ogg/sx_boiler",
    "Saund/Ogg/sx_food",
    "Saund/Ogg/sx_egg",
    "Saund/Ogg/sx_can",
    "Saund/Ogg/sx_cd",
    "Saund/Ogg/sx_turnon",
    "Saund/Ogg/sx_teddy",
    "Saund/Ogg/sx_rubber",
    "Saund/Ogg/sx_toy",
    "Saund/Ogg/sx_cantrash",
    "Saund/Ogg/sx_foodtrash",
    "Saund/Ogg/sx_papertrash",
    "Saund/Ogg/sx_book",
    "Saund/Ogg/sx_pen",
    "Saund/Ogg/sx_ruler",
    "Saund/Ogg/sx_picture",
    "Saund/Ogg/sx_clothe",
    "Saund/Ogg/sx_pillow",
    "Saund/Ogg/sx_dust",
    "Saund/Ogg/sx_wood",
    "Saund/Ogg/sx_nail",
    "Saund/Ogg/sx_plastic",
    "Saund/Ogg/sx_bucket",
    "Saund/Ogg/sx_cup",
    "Saund/Ogg/sx_soap",
    "Saund/Ogg/sx_block",
    "Saund/Ogg/sx_metal",
    "Saund/Ogg/sx_plant",
    "Saund/Ogg/sx_watering",
    "Saund/Ogg/sx_grow",
    "Saund/Ogg/sx_harvest",
    "Saund/Ogg/sx_rubbertoy",
    "Saund/Ogg/sx_plasticbottle",
    "Saund/Ogg/sx_paperbag",
    "Saund/Ogg/sx_chair",
    "Saund/Ogg/sx_trashbottle",
};
// Pins the numbering, since a dropped or added entry would shift every sound after it, including
// number 21, which a test below picks by index.
static_assert(std::size(kOneShots) == 65);

constexpr const char* kClicks[] = {"Saund/Ogg/sx_star", "Saund/Ogg/sx_gift",
                                   "Saund/Meny/ButtonPlay"};

constexpr const char* kMusic[] = {"Saund/BG/Meny", "Saund/BG/Kitchen", "Saund/BG/Room",
                                  "Saund/BG/Cabinet"};

// Looping work sounds, by index 0..12.
constexpr const char* kWorkLoops[] = {
    "Saund/Kitchen/Dishes/Soaping",  "Saund/Kitchen/Dishes/Water",    "Saund/Kitchen/Table/Rub",
    "Saund/Room/Window/Reg",         "Saund/Room/Window/Washing",     "Saund/Bedroom/Floor/Vacuum",
    "Saund/Loft/Cleaning/ClearDusd", "Saund/Loft/Cleaning/ClearFlor", "Saund/Loft/Stairs/Hammer",
    "Saund/Loft/Stairs/Screwdriver", "Saund/OtherSaund/Bird",         "Saund/Ogg/sx_washing",
    "Saund/Ogg/sx_watering",
};
static_assert(std::size(kWorkLoops) == 13);

// The character-selection scene's music and click.
constexpr const char* kSelection[] = {"Saund/Ogg/ms_select", "Saund/Ogg/sx_select"};

// Joins the five tables without removing repeats. Saund/Ogg/sx_watering is both a one-shot and a
// work loop, so it appears twice in the result, and callers that compare against the recipes must
// go through a set.
std::vector<std::string> AllNamedPaths() {
  std::vector<std::string> all;
  all.insert(all.end(), std::begin(kOneShots), std::end(kOneShots));
  all.insert(all.end(), std::begin(kClicks), std::end(kClicks));
  all.insert(all.end(), std::begin(kMusic), std::end(kMusic));
  all.insert(all.end(), std::begin(kWorkLoops), std::end(kWorkLoops));
  all.insert(all.end(), std::begin(kSelection), std::end(kSelection));
  return all;
}

const fs::path kRecipes = fs::path(TIDY_SOURCE_DIR) / "assets" / "sounds" / "recipes.json";

// The zero defaults double as the result of a failed load: a rate of 0 and no samples, which the
// tests check before dividing or indexing.
struct Wav {
  int rate = 0, channels = 0, bits = 0, format = 0;
  std::vector<int16_t> samples;
};

// A strict reader for what the engine expects: RIFF/WAVE, a fmt chunk, a data chunk.
std::optional<Wav> ReadWav(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both readers are little-endian and do no bounds check, so callers must have checked the range.
  // The cast to uint8_t stops bytes of 0x80 and above from being sign-extended; for example 0x22
  // 0x56 reads as 0x5622, which is 22050.
  auto u16 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
  };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  // The length test comes first because the size field below is read without a check. A file that
  // could not be opened leaves b empty and is refused here too.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    return std::nullopt;
  }
  // The RIFF size leaves out the first 8 bytes, so a 1044-byte file must say 1036. Truncated files
  // and trailing bytes both fail this test.
  if (u32(4) + 8 != b.size()) return std::nullopt;
  Wav w;
  bool haveFmt = false, haveData = false;
  // Walks the chunks after the 12-byte header, skipping unknown ones. The condition guarantees
  // that a whole 8-byte chunk header can be read.
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = u32(at + 4);
    if (at + 8 + size > b.size()) return std::nullopt;
    // The last field read ends 16 bytes into the chunk body, hence the minimum size. A shorter fmt
    // chunk is skipped like an unknown one and leaves haveFmt unset.
    if (id == "fmt " && size >= 16) {
      w.format = static_cast<int>(u16(at + 8));
      w.channels = static_cast<int>(u16(at + 10));
      w.rate = static_cast<int>(u32(at + 12));
      w.bits = static_cast<int>(u16(at + 22));
      haveFmt = true;
    } else if (id == "data") {
      if (size % 2 != 0) return std::nullopt;
      // Samples are taken as 16-bit whatever the fmt chunk says; the bits value is only recorded,
      // and the audible-clip test checks it.
      w.samples.resize(size / 2);
      for (size_t i = 0; i < w.samples.size(); ++i) {
        w.samples[i] = static_cast<int16_t>(u16(at + 8 + 2 * i));
      }
      haveData = true;
    }
    // RIFF chunks are padded to an even length and the pad byte is not counted in size, so a
    // 5-byte chunk advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (!haveFmt || !haveData) return std::nullopt;
  return w;
}

// Widening to int matters for -32768, whose magnitude 32768 does not fit in int16_t. An empty clip
// gives 0.
int Peak(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t x : s) p = std::max(p, std::abs(static_cast<int>(x)));
  return p;
}

// Renders the real recipe file once for the whole suite; the tests then share the output folder
// and only read from it.
class SoundClipsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's folder, and
    // the removal below clears whatever an earlier process with the same id left behind.
    dir_ = new fs::path(fs::temp_directory_path() /
                        ("tidy_sound_clips_" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    written_ = soundgen::GenerateAll(kRecipes, *dir_);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
    dir_ = nullptr;
  }
  static Wav Load(const std::string& path) {
    auto w = ReadWav(soundgen::ClipFile(*dir_, path));
    // The failure is non-fatal and an empty Wav is returned, so callers carry on and need their
    // own fatal check before using the rate or the samples.
    if (!w) ADD_FAILURE() << path << ": missing or not a valid WAV file";
    return w.value_or(Wav{});
  }

  static fs::path* dir_;
  static int written_;
};
fs::path* SoundClipsTest::dir_ = nullptr;
int SoundClipsTest::written_ = 0;

TEST_F(SoundClipsTest, EveryNamedClipHasARecipeAndIsAnAudibleWav) {
  std::ifstream in(kRecipes);
  // The last two arguments make the parser throw on bad JSON and accept comments in the recipe
  // file.
  const auto doc = nlohmann::json::parse(in, nullptr, true, true);
  std::set<std::string> recipes;
  for (const auto& e : doc["clips"]) recipes.insert(e["path"].get<std::string>());

  const auto named = AllNamedPaths();
  // The set folds repeated paths together, so this holds only when the number GenerateAll returned
  // equals the number of distinct recipes.
  EXPECT_EQ(written_, static_cast<int>(recipes.size()));
  for (const auto& path : named) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(recipes.count(path)) << "no recipe";
    const Wav w = Load(path);
    EXPECT_EQ(w.format, 1);  // PCM
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
    // This one is fatal because the checks above let the test continue, and a failed load would
    // otherwise divide by zero.
    ASSERT_GT(w.rate, 0);
    const double seconds = static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 20.0);
    // Audible (above -30 dBFS) and never clipped (at most -1 dBFS).
    const int peak = Peak(w.samples);
    // The limits are fractions of full scale, 32768: 32768 × 10^(-30/20) is about 1036, and 32768
    // × 10^(-1/20) is about 29205.
    EXPECT_GT(peak, 1036);
    EXPECT_LE(peak, 29205);
  }
  // Every recipe is a clip the game asks for: no strays, no near-miss spellings.
  const std::set<std::string> namedSet(named.begin(), named.end());
  // The loop above proved that each named path has a recipe; this is the other direction, so
  // together they make the two sets equal.
  for (const auto& r : recipes) EXPECT_TRUE(namedSet.count(r)) << r << " is loaded by nothing";
}

TEST_F(SoundClipsTest, KraneCloseIsSpelledWithTheCyrillicEs) {
  const std::string path = kOneShots[21];
  // U+0421 in UTF-8; a Latin "C" here would load nothing in the game.
  EXPECT_NE(path.find("Krane\xD0\xA1lose"), std::string::npos);
  EXPECT_TRUE(fs::exists(soundgen::ClipFile(*dir_, path)));
  EXPECT_FALSE(fs::exists(soundgen::ClipFile(*dir_, "Saund/Kitchen/Dishes/KraneClose")));
}

// At the seam the step from the last sample to the first is no bigger than the steps around
// it; a loop that simply stopped and restarted shows a jump many times larger.
TEST_F(SoundClipsTest, LoopingClipsJoinWithoutAJump) {
  std::vector<std::string> loops(std::begin(kWorkLoops), std::end(kWorkLoops));
  loops.insert(loops.end(), std::begin(kMusic), std::end(kMusic));
  // Only the first selection entry is music; the second is a click that plays once and has no seam
  // to check.
  loops.push_back(kSelection[0]);
  for (const auto& path : loops) {
    SCOPED_TRACE(path);
    const auto s = Load(path).samples;
    // The loop below reads 33 samples from each end, and the unsigned index n - 2 - i would wrap
    // around on a very short or empty clip.
    ASSERT_GT(s.size(), 200u);
    const size_t n = s.size();
    double around = 0;
    // Sums 32 steps after the start and 32 before the end, which is why the total is divided by
    // 64. The differences are computed as int, so they cannot overflow.
    for (size_t i = 0; i < 32; ++i) {
      around += std::abs(s[i + 1] - s[i]) + std::abs(s[n - 1 - i] - s[n - 2 - i]);
    }
    around /= 64;
    const double seam = std::abs(s[0] - s[n - 1]);
    // The allowance scales with how busy the clip is: an average step of 100 permits a seam of
    // 416. The constant 16 keeps near-silent ends, where the average is close to 0, from failing
    // over a tiny step.
    EXPECT_LE(seam, 4 * around + 16) << "first " << s[0] << ", last " << s[n - 1];
  }
}

// Renders each recipe a second time and compares it sample for sample with the file from suite
// setup, so rendering must be deterministic; unseeded noise would fail here.
TEST_F(SoundClipsTest, FilesHoldExactlyWhatTheRecipeRendersEveryTime) {
  std::ifstream in(kRecipes);
  const auto doc = nlohmann::json::parse(in, nullptr, true, true);
  for (const auto& e : doc["clips"]) {
    const std::string path = e["path"].get<std::string>();
    SCOPED_TRACE(path);
    EXPECT_TRUE(soundgen::RenderClip(e) == Load(path).samples);
  }
}

struct BadRecipe {
  const char* entry;      // the faulty clip entry (JSON)
  const char* path;       // the entry the error must name
  const char* complaint;  // part of the message
};

TEST(SoundRecipesTest, MalformedEntriesAreRefusedNamingTheEntry) {
  // Each entry is refused for one reason. In the "longer than" case the notes last 4 + 1 = 5 beats
  // against a declared 4. The Saund/B entry is well-formed and fails only because the file written
  // below already lists that path.
  const BadRecipe cases[] = {
      {R"({"path": "Saund/A", "kind": "trumpet", "duration": 1})", "Saund/A", "kind"},
      {R"({"path": "Saund/A", "kind": "pop", "pitches": [300, 600]})", "Saund/A",
       "missing field 'duration'"},
      {R"({"path": "Saund/A", "kind": "pop", "duration": -1, "pitches": [300]})", "Saund/A",
       "'duration'"},
      {R"({"path": "Saund/A", "kind": "pop", "duraton": 1, "duration": 1, "pitches": [300]})",
       "Saund/A", "unknown field 'duraton'"},
      {R"({"path": "Saund/A", "kind": "knock", "duration": 0.3, "pitch": "loud"})", "Saund/A",
       "unknown note"},
      {R"({"path": "Saund/A", "kind": "whoosh", "duration": 1, "loop": true})", "Saund/A",
       "does not loop"},
      {R"({"path": "Saund/A", "kind": "water", "duration": 1, "loop": true, "fadeOut": 0.2})",
       "Saund/A", "fades"},
      {R"({"path": "Saund/A", "kind": "music", "bpm": 120, "beats": 4,
           "tracks": [{"voice": "bell", "notes": "C5:4 D5:1"}]})",
       "Saund/A", "longer than"},
      {R"({"path": "Saund/A", "kind": "music", "bpm": 120,
           "tracks": [{"voice": "bell", "notes": "H5:1"}]})",
       "Saund/A", "H5"},
      {R"({"path": "Saund/A", "kind": "layers", "duration": 1,
           "layers": [{"kind": "pop", "pitches": [300], "gian": 1}]})",
       "Saund/A (layer 1)", "unknown field 'gian'"},
      {R"({"path": "Saund/A", "kind": "knock", "duration": 0.3, "hits": [[0.5, 1]]})", "Saund/A",
       "hit"},
      {R"({"path": "Saund/B", "kind": "knock", "duration": 0.3})", "Saund/B", "listed twice"},
      // Paths become file names under the output folder; none may reach outside it.
      {R"({"path": "../escape", "kind": "knock", "duration": 0.3})", "../escape", "path"},
      {R"({"path": "/tmp/escape", "kind": "knock", "duration": 0.3})", "/tmp/escape", "path"},
      {R"({"path": "Saund//A", "kind": "knock", "duration": 0.3})", "Saund//A", "path"},
  };
  const fs::path dir =
      fs::temp_directory_path() / ("tidy_bad_recipes_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const fs::path recipes = dir / "recipes.json";
    // A good Saund/B entry always comes first, so a refusal has to come from the entry under test.
    // The temporary stream closes at the end of the statement, before GenerateAll reads the file.
    std::ofstream(recipes) << R"({"clips": [{"path": "Saund/B", "kind": "knock", "duration": 0.3},)"
                           << c.entry << "]}";
    // The test never creates this folder itself, so its existence after a refusal means that
    // GenerateAll wrote something.
    const fs::path out = dir / "out";
    try {
      soundgen::GenerateAll(recipes, out);
      // Reached only if GenerateAll returned normally. An exception of another type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const soundgen::RecipeError& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The ": " pins the whole name: plain "Saund/A" would not match a message that begins
      // "Saund/A (layer 1): ".
      EXPECT_EQ(what.rfind(std::string(c.path) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.complaint), std::string::npos) << what;
    }
    // Nothing is written when any entry is refused, the good one included.
    EXPECT_FALSE(fs::exists(out));
  }
  fs::remove_all(dir);
}

}  // namespace
