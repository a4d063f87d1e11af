/*
 * Moves settings between the GameConfig record and the remote configuration service, in both
 * directions, through one table that pairs a key with a typed read and write. Init sends the
 * record's present values out as defaults, so it belongs before Get and after the record is
 * loaded. Get hands CopyBack to the fetch, and CopyBack walks the same table to write the answers
 * into the record. Each value read from the record doubles as the fallback for its key, which is
 * how a key without a usable answer keeps what it had.
 */
#include "services/firebase_remote.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "foundation/data_manager.h"
#include "services/firebase_manager.h"

using engine::sdk::firebase::ConfigDefault;
using engine::sdk::firebase::ConfigDefaults;

namespace {
// How one key reaches its member: the current value (through the repairing getter where the
// member has one) is the default, and the result goes back through the field or the setter.
template <class T>
struct Member {
  // Plain function pointers are enough because the lambdas in the macros below capture nothing;
  // the record is passed in on each call, so the table holds no pointer to it.
  T (*read)(GameConfig&);
  void (*write)(GameConfig&, T);
};
using AnyMember = std::variant<Member<int>, Member<float>, Member<bool>, Member<std::string>>;

// The alternative held in member fixes the key's type, and through it which Remote overload is
// asked.
struct RemoteKey {
  const char* key;
  AnyMember member;
};

#define TIDY_FIELD(T, field)                                                            \
  Member<T> {                                                                           \
    [](GameConfig& c) -> T { return c.field; }, [](GameConfig& c, T v) { c.field = v; } \
  }
// For optional texts. The write always assigns a string, so a field that was absent is present
// after a copy-back.
#define TIDY_TEXT(field)                                               \
  Member<std::string> {                                                \
    [](GameConfig& c) -> std::string { return c.field.value_or(""); }, \
        [](GameConfig& c, std::string v) { c.field = std::move(v); }   \
  }
// Reads through the getter but writes straight to the field: a fetched value is stored as it came
// and meets the getter's repair at the next read.
#define TIDY_REPAIRED(T, getter, field)                                                    \
  Member<T> {                                                                              \
    [](GameConfig& c) -> T { return c.getter(); }, [](GameConfig& c, T v) { c.field = v; } \
  }
// For members whose writes must go through their setter, so a fetched value takes the same path as
// one set by the game.
#define TIDY_SETTER(T, getter, setter)                                                     \
  Member<T> {                                                                              \
    [](GameConfig& c) -> T { return c.getter(); }, [](GameConfig& c, T v) { c.setter(v); } \
  }

// In the order they are copied back.
const RemoteKey kKeys[] = {
    {"bundleVersion", TIDY_FIELD(int, bundleVersion)},
    {"forceVersion", TIDY_TEXT(forceVersion)},
    {"inAppUpdate", TIDY_FIELD(bool, inAppUpdate)},
    {"FTUE_Play", TIDY_FIELD(bool, FTUE_Play)},
    {"FTUE_Level", TIDY_TEXT(_FTUE_Level)},
    {"FTUE_LevelVariant", TIDY_TEXT(_FTUE_LevelVariant)},
    {"FTUE_Character", TIDY_TEXT(_FTUE_Character)},
    {"FTUE_CharacterSelect", TIDY_FIELD(bool, _FTUE_CharacterSelect)},
    {"timePlayToShowAd", TIDY_FIELD(float, _timePlayToShowAd)},
    {"timePlayToShowAdReduce", TIDY_FIELD(float, _timePlayToShowAdReduce)},
    {"timePlayToShowOpenAd", TIDY_FIELD(float, _timePlayToShowOpenAd)},
    {"timeToWaitOpenAd", TIDY_FIELD(float, _timeToWaitOpenAd)},
    {"adShowInterFTUE", TIDY_FIELD(int, adShowInterFTUE)},
    {"adShowFromLevel", TIDY_REPAIRED(int, adShowFromLevel, _adShowFromLevel)},
    {"adInterOnStart", TIDY_FIELD(bool, _adInterOnStart)},
    {"adInterOnComplete", TIDY_FIELD(bool, _adInterOnComplete)},
    {"adUseBackup", TIDY_FIELD(bool, adUseBackup)},
    {"adUseBackupRewardInter", TIDY_FIELD(bool, adUseBackupRewardInter)},
    {"adUseBackupBannerInter", TIDY_FIELD(bool, adUseBackupBannerInter)},
    {"adUseOpenBackup", TIDY_FIELD(bool, adUseOpenBackup)},
    {"adUseNative", TIDY_FIELD(bool, adUseNative)},
    {"adUseNativeClickReLoad", TIDY_FIELD(bool, _adUseNativeClickReLoad)},
    {"adUseNativeTimeReLoad", TIDY_REPAIRED(float, adUseNativeTimeReLoad, _adUseNativeTimeReLoad)},
    {"adUseNativeBannerSwitch",
     TIDY_REPAIRED(int, adUseNativeBannerSwitch, _adUseNativeBannerSwitch)},
    {"adUseBannerTimeReLoad", TIDY_REPAIRED(int, adUseBannerTimeReLoad, _adUseBannerTimeReLoad)},
    {"adUseBannerSwitch", TIDY_REPAIRED(int, adUseBannerSwitch, _adUseBannerSwitch)},
    {"adUseInPlay", TIDY_FIELD(bool, adUseInPlay)},
    {"forceInterToReward", TIDY_FIELD(bool, forceInterToReward)},
    {"rewardLevel", TIDY_SETTER(int, rewardLevel, SetRewardLevel)},
    {"rewardLevelScale", TIDY_SETTER(float, rewardLevelScale, SetRewardLevelScale)},
    {"rewardByAd", TIDY_SETTER(int, rewardByAd, SetRewardByAd)},
    {"adUseNativeBannerHeight",
     TIDY_REPAIRED(int, adUseNativeBannerHeight, _adUseNativeBannerHeight)},
};
#undef TIDY_FIELD
#undef TIDY_TEXT
#undef TIDY_REPAIRED
#undef TIDY_SETTER

// The defaults map keeps the order it has always had: 1-4, 7, 8, 5, 6, 9-28, 29, 31, 30, 32.
constexpr int kDefaultsOrder[] = {0,  1,  2,  3,  6,  7,  4,  5,  8,  9,  10, 11, 12, 13, 14, 15,
                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 29, 31};
// A new key needs a row in kKeys, its index in kDefaultsOrder and both counts here. The assertion
// compares sizes alone, so take care that each index from 0 to 31 is listed once. Indexes 6 and 7,
// for example, stand before 4 and 5, which puts FTUE_Character ahead of FTUE_Level in the
// defaults.
static_assert(std::size(kKeys) == 32 && std::size(kDefaultsOrder) == 32);

// These four overloads let the one generic call in CopyBack pick the service getter from the type
// that read returns. A further type in AnyMember needs an overload here as well.
int32_t Remote(const char* key, int current) {
  return FirebaseManager::RemoteGetValueInt(key, current);
}
float Remote(const char* key, float current) {
  return FirebaseManager::RemoteGetValueFloat(key, current);
}
bool Remote(const char* key, bool current) {
  return FirebaseManager::RemoteGetValueBoolean(key, current);
}
std::string Remote(const char* key, const std::string& current) {
  return FirebaseManager::RemoteGetValueString(key, current);
}

// Reads through the same accessors as CopyBack, so a repaired member is offered as a default in
// its repaired form.
ConfigDefaults DefaultsOf(GameConfig& config) {
  ConfigDefaults defaults;
  for (int i : kDefaultsOrder) {
    std::visit(
        [&](const auto& m) { defaults.emplace_back(kKeys[i].key, ConfigDefault(m.read(config))); },
        kKeys[i].member);
  }
  return defaults;
}
}  // namespace

GameConfig* FirebaseRemote::gameConfig() { return DataManager::GameConfig(); }

engine::Routine FirebaseRemote::Init() {
  ConfigDefaults defaults;
  if (GameConfig* config = gameConfig())
    defaults = DefaultsOf(*config);
  else  // nothing loaded: analytics still starts, the fetch will find no defaults
    engine::Log::Error("FirebaseRemote GameConfig NULL");
  co_await FirebaseManager::DoCheckStatus(std::move(defaults), kTimeOut);
}

engine::Routine FirebaseRemote::Get() {
  // CopyBack is static, so the callback needs no live FirebaseRemote component when the fetch
  // ends.
  co_await FirebaseManager::DoFetchRemoteData(&FirebaseRemote::CopyBack, kCacheExpirationHours,
                                              kTimeOut);
}

void FirebaseRemote::CopyBack(FirebaseStatus status) {
  // With any other status the record and the save file stay as they are.
  if (status == FirebaseStatus::Success) {
    try {
      GameConfig* config = gameConfig();
      // Thrown rather than returned, so that a missing record is logged by the handler below and
      // the status summary still follows.
      if (!config) throw std::runtime_error("GameConfig NULL");
      for (const RemoteKey& k : kKeys) {
        // If adShowInterFTUE is 1 and the service answers 3, Remote gets 1 as the fallback and 3
        // is written; with no usable answer the 1 is written back. An exception here leaves the
        // keys already handled changed in memory and skips the save.
        std::visit([&](const auto& m) { m.write(*config, Remote(k.key, m.read(*config))); },
                   k.member);
      }
      DataManager::Save();
    } catch (const std::exception& e) {
      engine::Log::Exception(std::string("FirebaseRemote ") + e.what());
    }
  }
  FirebaseManager::LogStatus();
}

ENGINE_COMPONENT(FirebaseRemote);
