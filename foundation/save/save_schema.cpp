/*
 * Ties the member names of a save file to fields of the in-memory records, as constant tables that
 * can be walked without knowing the record types. Each row is made from a member pointer, which
 * yields both the value's kind and a function that finds the field inside a record passed as
 * void*. Rows for nested records point to another class's schema, so the tables form a tree with
 * kGameData at its root. Find goes the other way and turns a name into its row.
 */
#include "foundation/save/save_schema.h"

#include <optional>
#include <string>
#include <type_traits>

#include "foundation/game_data.h"

namespace save_schema {
namespace {

// Tests the exact type, without conversions: a plain std::string is not a String here, since only
// the optional form can hold a null. Whatever matches no test becomes Record, so a new scalar type
// needs its own branch.
template <class F>
constexpr Kind KindOf() {
  if constexpr (std::is_same_v<F, bool>)
    return Kind::Boolean;
  else if constexpr (std::is_same_v<F, int32_t>)
    return Kind::Int32;
  else if constexpr (std::is_same_v<F, int64_t>)
    return Kind::Int64;
  else if constexpr (std::is_same_v<F, float>)
    return Kind::Single;
  else if constexpr (std::is_same_v<F, std::optional<std::string>>)
    return Kind::String;
  else if constexpr (std::is_same_v<F, CurrencyType>)
    return Kind::Currency;
  else
    return Kind::Record;
}

// The member pointer is a template argument, so each field gets a plain function that fits
// MemberSchema::at and carries no state. The cast is unchecked: record must point to a C, the
// class whose table holds the row. The result points into that record and is valid only as long as
// it lives.
template <class C, auto P>
void* At(void* record) {
  return &(static_cast<C*>(record)->*P);
}

// The kind follows the field's declared type, but the schema of a nested record has to be passed
// by hand; leaving it out still compiles and gives a null type. For a Currency field the argument
// is ignored and kCurrencyType is used.
template <class C, auto P>
constexpr MemberSchema M(std::string_view name, const ClassSchema* type = nullptr) {
  using F = std::remove_cvref_t<decltype(std::declval<C&>().*P)>;
  constexpr Kind kind = KindOf<F>();
  // A double field, for example, would get Kind::Record from KindOf; this stops the build instead
  // of letting it pass as a nested object.
  static_assert(kind != Kind::Record || std::is_class_v<F>);
  return {name, kind, &At<C, P>, kind == Kind::Currency ? &kCurrencyType : type};
}

// Read and written through the enumeration field of the owning record, hence no accessor.
const MemberSchema kCurrencyMembers[] = {{"value__", Kind::Int32, nullptr, nullptr}};

using L = LevelData;
// Rows stand in file order, whatever order the struct declares. Name and member pointer are
// separate arguments, so a field renamed in C++ must keep its old string here for existing saves
// to match.
const MemberSchema kLevelDataMembers[] = {
    M<L, &L::_process>("_process"),       M<L, &L::_level>("_level"),
    M<L, &L::levelMax>("levelMax"),       M<L, &L::processBase>("processBase"),
    M<L, &L::processStep>("processStep"), M<L, &L::processScale>("processScale"),
};

using G = GameConfig;
// Both rows of a repeated field resolve to the same address. A reader that stores each value
// through `at` therefore keeps the one it meets last, which in this order is the base's copy.
const MemberSchema kGameConfigMembers[] = {
    M<G, &G::_adUseNativeBannerHeight>("_adUseNativeBannerHeight"),
    M<G, &G::_adUseNativeBannerSwitch>("_adUseNativeBannerSwitch"),
    M<G, &G::_adUseBannerTimeReLoad>("_adUseBannerTimeReLoad"),
    M<G, &G::_adUseBannerSwitch>("_adUseBannerSwitch"),
    M<G, &G::restartOnOpenGame>("restartOnOpenGame"),
    M<G, &G::FTUE_Room>("FTUE_Room"),
    M<G, &G::bundleVersion>("bundleVersion"),
    M<G, &G::forceVersion>("forceVersion"),
    M<G, &G::inAppUpdate>("inAppUpdate"),
    M<G, &G::FTUE_Play>("FTUE_Play"),
    M<G, &G::_FTUE_Character>("_FTUE_Character"),
    M<G, &G::_FTUE_CharacterSelect>("_FTUE_CharacterSelect"),
    M<G, &G::_FTUE_Level>("_FTUE_Level"),
    M<G, &G::_FTUE_LevelVariant>("_FTUE_LevelVariant"),
    M<G, &G::_timePlayToShowAd>("_timePlayToShowAd"),
    M<G, &G::_timePlayToShowAdReduce>("_timePlayToShowAdReduce"),
    M<G, &G::_timeToWaitOpenAd>("_timeToWaitOpenAd"),
    M<G, &G::_timePlayToShowOpenAd>("_timePlayToShowOpenAd"),
    M<G, &G::_adShowFromLevel>("_adShowFromLevel"),
    M<G, &G::_adInterOnStart>("_adInterOnStart"),
    M<G, &G::_adInterOnComplete>("_adInterOnComplete"),
    M<G, &G::adShowInterFTUE>("adShowInterFTUE"),
    M<G, &G::adUseBackup>("adUseBackup"),
    M<G, &G::adUseBackupRewardInter>("adUseBackupRewardInter"),
    M<G, &G::adUseBackupBannerInter>("adUseBackupBannerInter"),
    M<G, &G::adUseOpenBackup>("adUseOpenBackup"),
    M<G, &G::adUseNative>("adUseNative"),
    M<G, &G::_adUseNativeClickReLoad>("_adUseNativeClickReLoad"),
    M<G, &G::_adUseNativeTimeReLoad>("_adUseNativeTimeReLoad"),
    M<G, &G::adUseInPlay>("adUseInPlay"),
    M<G, &G::forceInterToReward>("forceInterToReward"),
    M<G, &G::_rewardLevel>("_rewardLevel"),
    M<G, &G::_rewardByAd>("_rewardByAd"),
    M<G, &G::_rewardLevelScale>("_rewardLevelScale"),
    M<G, &G::_reviceCountDown>("_reviceCountDown"),
    M<G, &G::_reviceCountMax>("_reviceCountMax"),
    M<G, &G::_reviceNoThankCountDown>("_reviceNoThankCountDown"),
    M<G, &G::_reviceFree>("_reviceFree"),
    M<G, &G::_reviceType>("_reviceType"),
    // The protected fields of GameConfigBase, again under the base's name.
    M<G, &G::_FTUE_Character>("GameConfigBase+_FTUE_Character"),
    M<G, &G::_FTUE_CharacterSelect>("GameConfigBase+_FTUE_CharacterSelect"),
    M<G, &G::_FTUE_Level>("GameConfigBase+_FTUE_Level"),
    M<G, &G::_FTUE_LevelVariant>("GameConfigBase+_FTUE_LevelVariant"),
    M<G, &G::_timePlayToShowAd>("GameConfigBase+_timePlayToShowAd"),
    M<G, &G::_timePlayToShowAdReduce>("GameConfigBase+_timePlayToShowAdReduce"),
    M<G, &G::_timeToWaitOpenAd>("GameConfigBase+_timeToWaitOpenAd"),
    M<G, &G::_timePlayToShowOpenAd>("GameConfigBase+_timePlayToShowOpenAd"),
    M<G, &G::_adShowFromLevel>("GameConfigBase+_adShowFromLevel"),
    M<G, &G::_adInterOnStart>("GameConfigBase+_adInterOnStart"),
    M<G, &G::_adInterOnComplete>("GameConfigBase+_adInterOnComplete"),
    M<G, &G::_rewardLevel>("GameConfigBase+_rewardLevel"),
    M<G, &G::_rewardByAd>("GameConfigBase+_rewardByAd"),
    M<G, &G::_rewardLevelScale>("GameConfigBase+_rewardLevelScale"),
    M<G, &G::_reviceCountDown>("GameConfigBase+_reviceCountDown"),
    M<G, &G::_reviceCountMax>("GameConfigBase+_reviceCountMax"),
    M<G, &G::_reviceNoThankCountDown>("GameConfigBase+_reviceNoThankCountDown"),
    M<G, &G::_reviceFree>("GameConfigBase+_reviceFree"),
    M<G, &G::_reviceType>("GameConfigBase+_reviceType"),
};

using U = UserData;
// Only _totalSoftCurrency has two rows here. The other base fields have no plain twin, so removing
// one of their rows would leave the field without any place in the file.
const MemberSchema kUserDataMembers[] = {
    M<U, &U::totalWin>("totalWin"),
    M<U, &U::totalComplete>("totalComplete"),
    M<U, &U::_isFirstTime>("_isFirstTime"),
    M<U, &U::_levelPoint>("_levelPoint"),
    M<U, &U::_winPoint>("_winPoint"),
    M<U, &U::_losePoint>("_losePoint"),
    M<U, &U::_winStreak>("_winStreak"),
    M<U, &U::_loseStreak>("_loseStreak"),
    M<U, &U::levelData>("levelData", &kLevelData),
    M<U, &U::shield>("shield"),
    M<U, &U::nitro>("nitro"),
    M<U, &U::_totalSoftCurrency>("_totalSoftCurrency"),
    M<U, &U::_adBanner>("_adBanner"),
    M<U, &U::id>("id"),
    M<U, &U::name>("name"),
    M<U, &U::countryCode>("countryCode"),
    // The private and protected fields of UserDataBase under the base's name; the four ids are
    // the backing fields of automatic properties.
    M<U, &U::_isNew>("UserDataBase+_isNew"),
    M<U, &U::_totalSoftCurrency>("UserDataBase+_totalSoftCurrency"),
    M<U, &U::_totalSoftEarn>("UserDataBase+_totalSoftEarn"),
    M<U, &U::_totalSoftSpend>("UserDataBase+_totalSoftSpend"),
    M<U, &U::_totalHardCurrency>("UserDataBase+_totalHardCurrency"),
    M<U, &U::_totalHardEarn>("UserDataBase+_totalHardEarn"),
    M<U, &U::_totalHardSpend>("UserDataBase+_totalHardSpend"),
    M<U, &U::_versionInstall>("UserDataBase+_versionInstall"),
    M<U, &U::_versionCurrent>("UserDataBase+_versionCurrent"),
    M<U, &U::_session>("UserDataBase+_session"),
    M<U, &U::_totalPlay>("UserDataBase+_totalPlay"),
    M<U, &U::_totalTimePlay>("UserDataBase+_totalTimePlay"),
    M<U, &U::_adInterstitial>("UserDataBase+_adInterstitial"),
    M<U, &U::_adRewarded>("UserDataBase+_adRewarded"),
    M<U, &U::_abTesting>("UserDataBase+_abTesting"),
    M<U, &U::user_id>("UserDataBase+<user_id>k__BackingField"),
    M<U, &U::advertising_id>("UserDataBase+<advertising_id>k__BackingField"),
    M<U, &U::appsflyer_id>("UserDataBase+<appsflyer_id>k__BackingField"),
    M<U, &U::ironSource_id>("UserDataBase+<ironSource_id>k__BackingField"),
};

using D = GameData;
// The address that `at` gives for a nested record is the argument for the rows of its schema. To
// reach levelMax, the userData row turns a GameData into its UserData, the levelData row turns
// that into a LevelData, and the levelMax row gives the field.
const MemberSchema kGameDataMembers[] = {
    M<D, &D::gameConfig>("gameConfig", &kGameConfig),
    M<D, &D::userData>("userData", &kUserData),
};

// Kept by hand, apart from the schemas below: a class added to the tree needs its name here as
// well.
const std::string_view kClassNames[] = {"GameData", "GameConfig", "UserData", "LevelData",
                                        "CurrencyType"};

}  // namespace

// The tables above already take the addresses of some of these objects. That works because the
// header declares them extern, which also gives these constants external linkage.
const ClassSchema kCurrencyType{"CurrencyType", kBaseLibrary, kCurrencyMembers};
const ClassSchema kLevelData{"LevelData", kBaseLibrary, kLevelDataMembers};
const ClassSchema kGameConfig{"GameConfig", kGameLibrary, kGameConfigMembers};
const ClassSchema kUserData{"UserData", kGameLibrary, kUserDataMembers};
const ClassSchema kGameData{"GameData", kGameLibrary, kGameDataMembers};

// Gives null for a name the class does not have. A wrong or too large hint costs only the scan,
// since names are unique within a table: for LevelData, "levelMax" with hint 2 is found at once,
// while hint 0 meets "_process" and falls back to the loop.
const MemberSchema* ClassSchema::Find(std::string_view member, size_t hint) const {
  // Files of this game list the members in schema order, so the hint nearly always hits.
  if (hint < members.size() && members[hint].name == member) return &members[hint];
  for (const MemberSchema& m : members)
    if (m.name == member) return &m;
  return nullptr;
}

std::span<const std::string_view> ClassNames() { return kClassNames; }

}  // namespace save_schema
