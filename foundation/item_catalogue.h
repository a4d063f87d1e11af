// A generic catalogue of purchasable or unlockable items (skins, upgrades, special objects),
// kept for games built on this base; Tidy House itself sells nothing through it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "foundation/currency_type.h"

// .NET-style ticks (100 ns since 0001-01-01) for the stored trial end.
int64_t TicksFromTime(std::time_t t);
std::time_t TimeFromTicks(int64_t ticks);

// One catalogue entry: descriptive and price fields next to the player's state. The trial end is
// stored apart, under id, so id must be set and unique before timeTrial or SetTimeTrial is used.
class ItemData {
 public:
  std::string name, id, idThumb, description;
  int index = 0;
  bool isPublish = true;
  CurrencyType unlock = CurrencyType::Level;
  int unlockPrice = 1;
  bool isUnlocked = false;
  CurrencyType currencyType = CurrencyType::Soft;
  int price = 1;
  CurrencyType isOwnerBy = CurrencyType::Soft;
  int isOwnerPay = 0;
  bool isOwner = false;
  bool isSelected = false;
  int count = -1;

  std::time_t timeTrial();           // cached from the stored ticks under the item's id
  void SetTimeTrial(std::time_t t);  // stores and flushes
  bool isTrial();

 protected:
  // Ticks, not seconds; 0 means not read yet or no trial stored, and makes timeTrial read the
  // preferences again.
  int64_t _timeTrial = 0;
};

class ItemBase : public ItemData {
 public:
  std::string resoucePath;
  // The resource resoucePath + "/" + id of each kind; logs "<id> NOT FOUND in Resources" when
  // it is missing.
  std::string ResourcePath() const { return resoucePath + "/" + id; }
};

struct SpecialItem {
  std::string id, prefabName;
};

class UpgradeItemSave {
 public:
  std::string name;
  std::string id;
  int currentLevel() const { return _currentLevel; }
  void SetCurrentLevel(int v) { _currentLevel = v; }

 protected:
  int _currentLevel = 0;
};

class UpgradeItem : public UpgradeItemSave {
 public:
  int maxLevel = 10;
  CurrencyType updateType = CurrencyType::Soft;
  int priceBase = 1000;
  int priceStep = 100;
  float priceScale = 1;
  int pay = 1;
  CurrencyType currencyType = CurrencyType::Soft;
  float valueBase = 250;
  float valueMax = 270;

  int price();
  // With the defaults (270 - 250) / 10 = 2 a level, so level 3 has 256 now and 258 next. maxLevel
  // is the divisor and must not be 0.
  float valueStep() const { return (valueMax - valueBase) / maxLevel; }
  int rewardPoint() const { return _currentLevel * rewardPointBase; }
  float currentValue() const { return valueBase + valueStep() * _currentLevel; }
  float nextValue() const { return valueBase + valueStep() * (_currentLevel + 1); }
  float maxValue() const { return valueBase + valueStep() * maxLevel; }
  float changedValue() const { return nextValue() - currentValue(); }
  bool isMax() const { return _currentLevel >= maxLevel; }

 protected:
  int _price = 0;
  int rewardPointBase = 50;
};

// Holds the items and the one in use. Lookups by id or name and GetDiffirentBy fall back to
// current(), while GetNotUnlocked, GetNotUnlockedBy, GetUnlockedBy and GetOwnerBy go through First
// and return null when nothing fits.
template <class T>
class ItemDatas {
 public:
  std::vector<std::shared_ptr<T>> list;
  using Changed = std::function<void(const std::shared_ptr<T>&)>;
  // One list per item type T, shared by the ItemDatas objects of that type, so a subscriber hears
  // changes from each of them.
  static inline std::vector<Changed> OnChanged;

  // Returns the cached item while it has a name. Otherwise it picks the first item both selected
  // and owned, then the first owned one, then the front of the list, and marks the pick as owned
  // and selected, so a mere read can change state. Subscribers are not told.
  std::shared_ptr<T> current() {
    if (!_current || _current->name.empty()) {
      std::shared_ptr<T> pick;
      for (auto& i : list)
        if (i->isSelected && i->isOwner) {
          pick = i;
          break;
        }
      if (!pick)
        for (auto& i : list)
          if (i->isOwner) {
            pick = i;
            break;
          }
      if (!pick && !list.empty()) pick = list.front();
      if (pick) {
        pick->isOwner = true;
        pick->isSelected = true;
        _current = pick;
      }
    }
    return _current;
  }
  // The flags and _current change before subscribers run, so a callback already finds the new item
  // in place. Null clears the choice without a call to them, and the next current() picks again.
  void SetCurrent(const std::shared_ptr<T>& v) {
    if (v == _current) return;
    if (_current) _current->isSelected = false;
    _current = v;
    if (v) {
      v->isSelected = true;
      engine::Log::Info(std::string(typeid(T).name()) + " Current OnChanged " + v->id);
      SetChanged(v);
    }
  }
  std::shared_ptr<T> favorite() const {
    std::shared_ptr<T> best;
    for (auto& i : list)
      if (!best || i->count > best->count) best = i;
    return best;
  }
  void SetChanged(const std::shared_ptr<T>& data) {
    // Iterates over a copy, because a callback that adds or removes subscribers could invalidate
    // the loop's iterators.
    auto subs = OnChanged;
    for (auto& f : subs) f(data);
  }
  std::shared_ptr<T> GetById(const std::string& id) {
    for (auto& i : list)
      if (i->id == id) return i;
    return current();
  }
  std::shared_ptr<T> GetByname(const std::string& n) {
    for (auto& i : list)
      if (i->name == n) return i;
    return current();
  }
  // Without itemData the first item in the wanted lock state is taken. With it the pick is random
  // among the others in that state; if there are none, current() decides, and that may be
  // itemData's own item.
  std::shared_ptr<T> GetDiffirentBy(const ItemData* itemData, bool unlocked) {
    if (!itemData) {
      for (auto& i : list)
        if (i->isUnlocked == unlocked) return i;
      return current();
    }
    std::vector<std::shared_ptr<T>> match;
    for (auto& i : list)
      if (i->id != itemData->id && i->isUnlocked == unlocked) match.push_back(i);
    if (match.empty()) return current();
    return match[engine::Random::Range(0, static_cast<int>(match.size()))];
  }
  std::vector<std::shared_ptr<T>> GetAllDiffirentBy(const ItemData& itemData) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& i : list)
      if (i->id != itemData.id) out.push_back(i);
    Shuffle(out);
    return out;
  }
  std::shared_ptr<T> GetNotUnlocked(bool random) {
    return First(random, [](const T& i) { return !i.isUnlocked; });
  }
  std::shared_ptr<T> GetNotUnlockedBy(CurrencyType type, bool random) {
    return First(random, [type](const T& i) { return !i.isUnlocked && Accepts(type, i); });
  }
  std::shared_ptr<T> GetUnlockedBy(CurrencyType type, bool random) {
    return First(random, [type](const T& i) { return i.isUnlocked && Accepts(type, i); });
  }
  std::shared_ptr<T> GetOwnerBy(CurrencyType type, bool random) {
    return First(random, [type](const T& i) { return i.isOwner && Accepts(type, i); });
  }
  // Takes items that are unlocked, owned or partly paid. The fields copied here must match those
  // UpdateFromSaveData writes back, or state is lost on a round trip.
  std::vector<ItemData> saveList() const {
    std::vector<ItemData> out;
    for (auto& i : list) {
      if (!(i->isUnlocked || i->isOwnerPay > 0 || i->isOwner)) continue;
      ItemData d;
      d.id = i->id;
      d.isUnlocked = i->isUnlocked;
      d.isOwner = i->isOwner;
      d.isSelected = i->isSelected;
      d.count = i->count;
      d.isOwnerBy = i->isOwnerBy;
      d.isOwnerPay = i->isOwnerPay;
      out.push_back(d);
    }
    return out;
  }
  // Saved ids not in the list are skipped, and items without a saved record keep their values. The
  // closing current() call makes sure a choice exists unless the list is empty.
  void UpdateFromSaveData(const std::vector<ItemData>* saved) {
    if (!saved) return;
    for (auto& s : *saved)
      for (auto& i : list)
        if (i->id == s.id) {
          i->count = s.count;
          i->isOwnerBy = s.isOwnerBy;
          i->isOwnerPay = s.isOwnerPay;
          i->isSelected = s.isSelected;
          i->isUnlocked = s.isUnlocked;
          i->isOwner = s.isOwner;
          break;
        }
    if (auto c = current()) c->isSelected = true;
  }
  // Turns "Red Hat-2" into "red_hat_2". As id is also the preference key of the trial end, a
  // renamed item no longer finds the one stored under its old id.
  void UpdateIdByName() {
    for (auto& i : list) {
      std::string s = i->name;
      for (auto& ch : s) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch == ' ' || ch == '-') ch = '_';
      }
      size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
      i->id = a == std::string::npos ? "" : s.substr(a, b - a + 1);
    }
  }
  void UpdateIndex() {
    for (size_t k = 0; k < list.size(); ++k) list[k]->index = static_cast<int>(k);
  }
  void ResetData() {
    for (auto& i : list) {
      i->count = 0;
      i->isUnlocked = false;
      i->isOwner = false;
      i->isOwnerPay = 0;
    }
  }

 private:
  // Soft accepts items of any unlock kind.
  static bool Accepts(CurrencyType type, const T& i) {
    return type == CurrencyType::Soft || i.unlock == type;
  }
  // Fisher-Yates from the end: slot k swaps with one of 0 to k, which counts on Range leaving out
  // its upper bound.
  static void Shuffle(std::vector<std::shared_ptr<T>>& v) {
    for (int k = static_cast<int>(v.size()) - 1; k > 0; --k)
      std::swap(v[k], v[engine::Random::Range(0, k + 1)]);
  }
  template <class P>
  std::shared_ptr<T> First(bool random, P pred) {
    // A copy, so a shuffle leaves the order of list alone, on which index and the fallbacks
    // depend.
    std::vector<std::shared_ptr<T>> order = list;
    if (random) Shuffle(order);
    for (auto& i : order)
      if (pred(*i)) return i;
    return nullptr;
  }
  std::shared_ptr<T> _current;
};
