/*
 * Builds the dressing catalogue from resources on first use and keeps it until Clear empties it.
 * GetDressingDatas and HasData both call Init when there is no catalogue, so callers need no
 * set-up call. Init copies the character records, then sorts the icons by name into the other
 * three lists through GetDressingDatas. Items are shared pointers, so a flag changed by one holder
 * shows for the others.
 */
#include "foundation/in_game_data.h"

#include <cctype>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/resources.h"

InGameData InGameData::instance;

ENGINE_STATIC_RESET(InGameData, { InGameData::instance.Clear(); });

namespace {
// The platform's integer parse: blanks around, an optional sign, decimal digits, 32 bits.
bool ParsesAsInt32(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  // from_chars takes a minus but no plus, hence the plus is skipped by hand and must be followed
  // by a digit: "+5" passes, "+-5" and "12a" fail, and 2147483648 is out of range.
  const bool plus = b < e && s[b] == '+';
  if (plus) ++b;
  if (b == e || (plus && !std::isdigit(static_cast<unsigned char>(s[b])))) return false;
  int32_t v;
  auto r = std::from_chars(s.data() + b, s.data() + e, v);
  return r.ec == std::errc() && r.ptr == s.data() + e;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void InGameData::Init() {
  auto icons = engine::Resources::LoadAll<engine::Sprite>("DressingIcon");
  Items characters;
  for (auto& record :
       engine::Resources::LoadAll<DressingData>(engine::EnumName(DessingType::Character)))
    characters.push_back(
        std::make_shared<DressingData>(*record));  // our own copy: its flags change
  std::vector<std::pair<DessingType, Items>> byType;
  byType.emplace_back(DessingType::Hat, Items{});
  byType.emplace_back(DessingType::Character, std::move(characters));
  byType.emplace_back(DessingType::Glass, Items{});
  byType.emplace_back(DessingType::Shirt, Items{});
  // Must be set before the icon loop: GetDressingDatas calls Init while this is empty, which would
  // recurse without end.
  dressingDatasByType = std::move(byType);

  for (const engine::SpriteRef& icon : icons) {
    const std::string name = Lower(icon->name);
    DessingType type;
    int price;
    std::string id;
    // A match means the name is at least as long as its prefix, so substr can't throw; a bare
    // "top_" leaves an empty id, which is dropped below.
    if (name.find("body_") != std::string::npos) {
      type = DessingType::Shirt, price = 8, id = name.substr(5);
    } else if (name.find("mid_") != std::string::npos) {
      type = DessingType::Glass, price = 3, id = name.substr(4);
    } else if (name.find("top_") != std::string::npos) {
      type = DessingType::Hat, price = 3, id = name.substr(4);
    } else {
      continue;
    }
    if (!ParsesAsInt32(id)) continue;
    auto item = std::make_shared<DressingData>();
    item->id = id;  // the text itself: "007" stays "007"
    item->icon = icon;
    item->dessingType = type;
    item->starPrice = price;
    item->defaultDressing = false;
    GetDressingDatas(type).push_back(std::move(item));
  }
}

InGameData::Items& InGameData::GetDressingDatas(DessingType dessingType) {
  if (!dressingDatasByType) Init();
  for (auto& [type, items] : *dressingDatasByType)
    if (type == dessingType) return items;
  static Items none;  // every kind has a list; an unnamed enum value gets an empty one
  // Cleared on each call, so items a caller added to it don't stay.
  none.clear();
  return none;
}

bool InGameData::HasData() {
  if (!dressingDatasByType) Init();
  for (auto& [type, items] : *dressingDatasByType) {
    if (type == DessingType::Character) continue;
    for (auto& item : items)
      if (!item->Unlocked()) return true;
  }
  return false;
}
