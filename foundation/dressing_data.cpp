/*
 * Reads and writes the state of catalogue items directly in the preferences, so separate copies of
 * one item agree. Each item has its own unlock entry, while each kind has one entry holding the
 * worn id, so picking an item replaces the previous one. The two private flags only mirror the
 * last access and are never used as a source.
 */
#include "foundation/dressing_data.h"

#include "engine/core/prefs.h"
#include "engine/core/record.h"
#include "engine/core/resources.h"
#include "foundation/in_game_data.h"
#include "foundation/player_data.h"

using engine::Prefs;

namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds only the ASCII letters A to Z, independent of locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The initialiser runs for its side effect, registering the asset type during static
// initialisation.
const bool kRegistered = [] {
  engine::Resources::RegisterDataAsset<DressingData>("DressingData");
  return true;
}();
}  // namespace

std::string DressingData::UnlockKey() const {
  // The enumerator's name and the id are part of the key, so renaming either one loses the stored
  // unlock.
  return StringDefine::UNLOCKED_DRESSING + engine::EnumName(dessingType) + id;
}
std::string DressingData::PickedKey(DessingType dessingType) {
  return StringDefine::CURRENT_DRESSING + engine::EnumName(dessingType);
}

bool DressingData::Unlocked() {
  int stored = Prefs::GetInt(UnlockKey(), 0);
  // A stored 0 looks the same as no entry, so locking a free or default item lasts only until this
  // read.
  if (stored == 0 && (starPrice == -1 || defaultDressing)) {
    Prefs::SetInt(UnlockKey(), 1);
    stored = 1;
  }
  unlock = stored == 1;
  return unlock;
}

void DressingData::SetUnlocked(bool value) {
  unlock = value;
  Prefs::SetInt(UnlockKey(), value ? 1 : 0);
}

bool DressingData::Picked() {
  const std::string stored = Prefs::GetString(PickedKey(dessingType), "");
  // An empty entry means nothing was picked, which is how ClearPicked brings the default item
  // back.
  picked = stored.empty() ? defaultDressing : stored == id;
  return picked;
}

void DressingData::SetPicked(const DressingData& dt) {
  Prefs::SetString(PickedKey(dt.dessingType), dt.id);
}

void DressingData::ClearPicked(DessingType dessingType) {
  Prefs::SetString(PickedKey(dessingType), "");
}

bool DressingData::SetPickedCharacter(const std::string& name) {
  for (auto& item : InGameData::instance.GetDressingDatas(DessingType::Character)) {
    if (!SameIgnoringCase(item->id, name)) continue;
    // Stores the item's own id rather than the given name, because Picked compares with exact
    // case.
    SetPicked(*item);
    item->SetUnlocked(true);
    return true;
  }
  return false;
}

std::string DressingData::CharacterAnimName() {
  // A default item worn without being picked is not reported; the result is then empty.
  return Prefs::GetString(PickedKey(DessingType::Character), "");
}
std::string DressingData::HatAnimName() {
  return Prefs::GetString(PickedKey(DessingType::Hat), "");
}
std::string DressingData::GlassAnimName() {
  return Prefs::GetString(PickedKey(DessingType::Glass), "");
}
std::string DressingData::ShirtAnimName() {
  return Prefs::GetString(PickedKey(DessingType::Shirt), "");
}

ENGINE_RECORD(DressingData, dessingType, id, icon, starPrice, defaultDressing);
