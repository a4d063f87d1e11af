/*
 * Owns the run's records in file-level state, which the static accessors expose as raw pointers.
 * Awake elects a single manager and names the save file, so it must come before any load or save.
 * Load then builds the records, sets the loaded flag and notifies listeners; saving is refused
 * until that flag is set. The remaining methods derive answers from the records, such as update
 * checks and ad rewards, or change currencies and save at once. Pointers obtained before a load or
 * a static reset must not be kept, because both replace the records.
 */
#include "foundation/data_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

engine::Ref<DataManager> DataManager::instance;
engine::SceneEvent<> DataManager::OnLoaded;

namespace {
std::shared_ptr<GameData> g_gameData;  // the run's records
bool g_isLoaded = false;

// Sums of 32-bit counters wrap, as they did on the phones, rather than overflow.
int32_t Wrapped(int64_t v) { return static_cast<int32_t>(v); }

// A version text as the platform's version type reads it: two to four dot-separated
// non-negative integers; a part that is absent counts as lower than any present one.
struct Version {
  std::vector<int32_t> parts;

  static Version Parse(const std::string& text) {
    Version v;
    size_t start = 0;
    while (true) {
      size_t dot = text.find('.', start);
      // A view into text, so parsing a part copies nothing; text must outlive it.
      std::string_view part(text.data() + start,
                            (dot == std::string::npos ? text.size() : dot) - start);
      int32_t n = -1;
      auto r = std::from_chars(part.data(), part.data() + part.size(), n);
      // The end-pointer test rejects trailing characters, as in "1a", and the empty test rejects
      // "1..2" and "1.2.".
      if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size() || n < 0)
        throw std::invalid_argument("\"" + text + "\" is not a version number");
      v.parts.push_back(n);
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    // A single number such as "5" is refused, and so are five parts or more.
    if (v.parts.size() < 2 || v.parts.size() > 4)
      throw std::invalid_argument("\"" + text + "\" is not a version number");
    return v;
  }
  std::string Text() const {
    std::string s;
    for (int32_t p : parts) s += (s.empty() ? "" : ".") + std::to_string(p);
    return s;
  }
  // An absent part reads as -1, below any parsed part, so 1.2 orders before 1.2.0.
  int32_t At(size_t i) const { return i < parts.size() ? parts[i] : -1; }
  // The first differing part decides, compared as numbers: 1.9 is lower than 1.10.
  bool operator<(const Version& o) const {
    for (size_t i = 0; i < 4; ++i)
      if (At(i) != o.At(i)) return At(i) < o.At(i);
    return false;
  }
};
}  // namespace

// Clearing the loaded flag together with the records makes the next Load a full run, not just a
// repeated notification.
ENGINE_STATIC_RESET(DataManager, {
  DataManager::instance.Reset();
  DataManager::OnLoaded.Clear();
  g_gameData.reset();
  g_isLoaded = false;
});

GameData* DataManager::GameData() { return g_gameData.get(); }
GameConfig* DataManager::GameConfig() { return g_gameData ? &g_gameData->gameConfig : nullptr; }
UserData* DataManager::UserData() { return g_gameData ? &g_gameData->userData : nullptr; }
bool DataManager::IsLoaded() { return g_isLoaded; }
int DataManager::BundleVersion() { return instance ? instance->bundleVersion : 0; }

void DataManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  // Only the surviving manager reaches this line, so a duplicate cannot rename the save file.
  SAVEFILE = engine::Application::identifier();
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void DataManager::Start() {
  if (instance.get() != this) return;  // a later copy on its way out
  // Skipped when another caller has already finished loading, which spares listeners a second
  // notification.
  if (loadOnStart && !g_isLoaded) StartRoutine("Load", Load());
}

void DataManager::OnApplicationPause(bool paused) {
  if (instance.get() == this && paused && saveOnPause) Save();
}

void DataManager::OnApplicationQuit() {
  if (instance.get() == this) Save();
}

// Code subscribers run before the actions wired in the scene.
void DataManager::RaiseLoaded() {
  if (OnLoaded.count() > 0) OnLoaded.Raise();
  onLoadCompleted.Invoke();
}

engine::Routine DataManager::DOLoad() {
  if (instance) co_await instance->Load();
}

// One run: the scene's first-run record, replaced by the saved one when there is one, then the
// version bookkeeping. A second run (the start-up sequence and the manager's own start both
// load) only raises the notifications again.
engine::Routine DataManager::Load() {
  if (g_isLoaded) {
    RaiseLoaded();
    co_return;
  }
  // Works on a clone, so changes made during play never reach the record held by the component.
  g_gameData = std::make_shared<::GameData>(gameData.Clone());
  if (std::optional<::GameData> saved = DataManagerBase::Load()) {
    // The saved record replaces the first-run one as a whole; nothing is merged between them here.
    g_gameData = std::make_shared<::GameData>(std::move(*saved));
    g_gameData->userData.SetIsFirstTime(false);
  }
  ::UserData& user = g_gameData->userData;
  // Version 0 means no build has stamped this record yet. That also holds for a saved file
  // carrying 0, which is marked as first time again despite the line above.
  if (user.versionCurrent() == 0) {
    user.SetIsFirstTime(true);
    user.SetIsNew(true);
    user.SetVersionCurrent(bundleVersion);
  } else if (user.versionCurrent() != bundleVersion) {
    // A different build number in either direction, upgrade or downgrade, ends the new state. With
    // an equal number both flags stay as they are.
    user.SetIsNew(false);
    user.SetVersionCurrent(bundleVersion);
  }
  // Set before the notification, so that listeners can already see IsLoaded as true and call Save.
  g_isLoaded = true;
  RaiseLoaded();
  co_await engine::NextFrame{};
}

void DataManager::Save() {
  if (!instance) {
    engine::Log::Error("DataManager NULL");
    return;
  }
  if (!g_isLoaded) {
    engine::Log::Error("DataManager IsLoaded: False");
    return;
  }
  // FileData has logged any failure; the records stay as they are for the next try.
  instance->DataManagerBase::Save(*g_gameData, [](const std::exception&) {});
}

// Finishes without waiting a frame when the data is already there; otherwise it checks once per
// frame, and goes on for as long as nobody loads.
engine::Routine DataManager::WaitDataLoaded() {
  while (!g_isLoaded) co_await engine::NextFrame{};
}

bool DataManager::InReview() {
  ::GameConfig* config = GameConfig();
  // Without a configuration the answer is the cautious one, true.
  if (!config) return true;
  engine::Log::Warning(
      "!!! -------- GameConfig.bundleVersion: " + std::to_string(config->bundleVersion) + " - " +
      std::to_string(BundleVersion()) + " !!!");
  return config->bundleVersion < BundleVersion();
}

bool DataManager::IsForceUpdate() {
  ::GameConfig* config = GameConfig();
  if (!config) return false;
  const std::string force = config->forceVersion.value_or("");
  // The shortest valid version, such as "1.0", has three characters, so anything shorter counts as
  // not set. With inAppUpdate on, the text is parsed regardless, and an empty one ends in the
  // catch below.
  if (!config->inAppUpdate && force.size() < 3) return false;
  try {
    Version app = Version::Parse(engine::Application::version());
    Version wanted = Version::Parse(force);
    engine::Log::Info("IsForceUpdate: " + app.Text() + " --> " + wanted.Text());
    return app < wanted;
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("IsForceUpdate: ") + e.what());
    // An unreadable version on either side never forces an update.
    return false;
  }
}

int DataManager::SoftCurrencyByReward() {
  ::GameConfig* config = GameConfig();
  ::UserData* user = UserData();
  // These defaults apply before loading and yield exactly 500, since no ads are counted.
  int64_t base = 500;
  int64_t ads = 0;
  float scale = 0.05f;
  if (user && config) {
    base = config->rewardByAd();
    ads = user->adTotal();
    scale = config->rewardLevelScale();
  }
  // Linear growth per ad: with base 500 and scale 0.05, 10 ads give 750. 100 ads give 3000, which
  // the final clamp cuts to 2500.
  const float v = std::floor((static_cast<float>(ads) * scale + 1) * static_cast<float>(base));
  int64_t value;
  if (!std::isfinite(v))
    value = std::numeric_limits<int32_t>::min();  // as the platform's cast
  else
    value = static_cast<int64_t>(std::clamp<double>(v, INT32_MIN, INT32_MAX));
  // Computed in 64 bits so that five times the base cannot overflow.
  return static_cast<int>(std::clamp<int64_t>(value, base, 5 * base));
}

void DataManager::UnlockAll() {
  if (::UserData* user = UserData()) {
    user->SetTotalSoftCurrency(Wrapped(int64_t{user->totalSoftCurrency()} + 100000));
    user->SetTotalHardCurrency(Wrapped(int64_t{user->totalHardCurrency()} + 1000));
  }
  Save();
}

void DataManager::AddCurrency(int value) {
  if (::UserData* user = UserData()) {
    // The product is widened before multiplying. A value of 3 adds 300 soft and 3 hard currency; a
    // negative value subtracts.
    user->SetTotalSoftCurrency(Wrapped(user->totalSoftCurrency() + int64_t{value} * 100));
    user->SetTotalHardCurrency(Wrapped(int64_t{user->totalHardCurrency()} + value));
  }
  Save();
}

void DataManager::ResetData() {
  Reset();
  engine::Log::Info("ResetData DONE!");
}

ENGINE_COMPONENT(DataManager, loadOnStart, saveOnPause, saveOnQuit, bundleVersion, gameData,
                 onLoadCompleted);
ENGINE_METHODS(DataManager, UnlockAll, AddCurrency, ResetData);
