/*
 * Keeps the player's progress in the preference store, where flags are the integers 0 and 1 and
 * lists are comma-separated strings. Getters read the store on each call and supply the value for
 * a new player as default. The one list held in memory is that of the done rooms, which
 * DoneRoomIds refills and AddDoneRoom and RemoveDoneRoomIds write back. A few setters also save at
 * once, and SetStarAmount tells listeners through the event dispatcher.
 */
#include "foundation/player_data.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "foundation/event_dispatcher.h"

using engine::Prefs;

namespace {
std::vector<RoomId> g_doneRooms;

void WriteRooms(const std::vector<RoomId>& rooms) {
  std::string s;
  // The comma goes before each room but the first, so no trailing comma is stored and an empty
  // list becomes an empty string.
  for (size_t i = 0; i < rooms.size(); ++i) s += (i ? "," : "") + ToString(rooms[i]);
  Prefs::SetString("DoneRooms", s);
}
void SetFlag(const std::string& key, bool v) { Prefs::SetInt(key, v ? 1 : 0); }
}  // namespace

ENGINE_STATIC_RESET(PlayerData, {
  g_doneRooms.clear();
  DataRealTime::dressingDataFromGift.reset();
  DataRealTime::timeStartLevel = 0;
});

// The key contains the level's name, not its number, so renaming a level would orphan the progress
// stored for it.
std::string PlayerData::DoneLevelKey(int v) {
  return "done_level_" + ToString(static_cast<E_Level>(v));
}

bool PlayerData::IsDoneLevel(E_Level l) { return Prefs::GetInt(DoneLevelKey(int(l)), 0) == 1; }
void PlayerData::DoneLevel(E_Level l) { Prefs::SetInt(DoneLevelKey(int(l)), 1); }
void PlayerData::ClearDoneLevel(E_Level l) { Prefs::SetInt(DoneLevelKey(int(l)), 0); }
void PlayerData::ClearAllDoneLevels() {
  for (int v = 0; v < kLevelNameCount; ++v) Prefs::SetInt(DoneLevelKey(v), 0);
}
bool PlayerData::IsDoneAllLevel() {
  // Starts at 1, so the level with value 0 is not required; MAX_ROOM_ID itself is.
  for (int v = 1; v <= Config::MAX_ROOM_ID; ++v)
    if (Prefs::GetInt(DoneLevelKey(v), 0) == 0) return false;
  return true;
}
bool PlayerData::IsDoneGame() { return Prefs::GetInt("done_game", 0) == 1; }
void PlayerData::DoneGame() { Prefs::SetInt("done_game", 1); }

void PlayerData::RestartGame() {
  Prefs::SetInt("done_game", 0);
  SetLastPlayRoomID("");
  SetSound(true);
  SetMusic(true);
  Prefs::SetString("DoneRooms", "");
  ClearAllDoneLevels();
  SetDoneRoomCnt(0);
}

// Unlike RestartGame, leaves the sound and music settings as the player set them. Stars and
// characters survive both.
void PlayerData::RestartGameOnOpen() {
  Prefs::SetInt("done_game", 0);
  Prefs::SetString("DoneRooms", "");
  SetLastPlayRoomID("");
  ClearAllDoneLevels();
  SetDoneRoomCnt(0);
}

std::string PlayerData::LastPlayRoomID() { return Prefs::GetString("last_play_room_id", ""); }
void PlayerData::SetLastPlayRoomID(const std::string& v) {
  Prefs::SetString("last_play_room_id", v);
}
bool PlayerData::Sound() { return Prefs::GetInt("sound", 1) == 1; }
void PlayerData::SetSound(bool on) { SetFlag("sound", on); }
bool PlayerData::Music() { return Prefs::GetInt("music", 1) == 1; }
void PlayerData::SetMusic(bool on) { SetFlag("music", on); }
int PlayerData::DoneRoomCnt() { return Prefs::GetInt("done_room_cnt", 0); }
void PlayerData::SetDoneRoomCnt(int v) { Prefs::SetInt("done_room_cnt", v); }

// A piece that is not one of the nine rooms counts as Kitchen, like one that does not parse:
// the list is used to index the rooms.
std::vector<RoomId>& PlayerData::DoneRoomIds() {
  // The same vector is refilled, so a reference from an earlier call shows the new content, but
  // iterators into it are no longer valid.
  g_doneRooms.clear();
  std::string s = Prefs::GetString("DoneRooms", "");
  if (s.empty()) return g_doneRooms;
  size_t start = 0;
  while (true) {
    // Cuts at each comma: for "a,b" the first pass takes "a" and moves start to 2, the second
    // finds no comma, takes "b" and stops.
    size_t comma = s.find(',', start);
    std::string piece =
        s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    g_doneRooms.push_back(ParseRoom(piece, true).value_or(RoomId::Kitchen));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return g_doneRooms;
}

// Rebuilt from the store first, so the rooms stored earlier are never lost.
void PlayerData::AddDoneRoom(RoomId doneRoom) {
  DoneRoomIds();
  g_doneRooms.push_back(doneRoom);
  WriteRooms(g_doneRooms);
}

// Cuts the list down to keep and returns the others: from A, B, C with keep B, the result is A, C
// and B is stored. It starts from the list in memory, so DoneRoomIds or AddDoneRoom must have
// filled it first. keep is stored even if it was not listed.
std::vector<RoomId> PlayerData::RemoveDoneRoomIds(RoomId keep) {
  std::vector<RoomId> copy = g_doneRooms;
  auto it = std::find(copy.begin(), copy.end(), keep);
  if (it != copy.end()) copy.erase(it);
  g_doneRooms = {keep};
  WriteRooms(g_doneRooms);
  return copy;
}

bool PlayerData::IsFirstChooseCharacter() {
  return Prefs::GetInt("IsFirstChooseCharacter", 1) == 1;
}
void PlayerData::SetIsFirstChooseCharacter(bool v) { SetFlag("IsFirstChooseCharacter", v); }
std::string PlayerData::DefaultCharacter() { return Prefs::GetString("DefaultCharacter", ""); }
void PlayerData::SetDefaultCharacter(const std::string& v) {
  Prefs::SetString("DefaultCharacter", v);
}
bool PlayerData::IsFirstBuyCharacter() { return Prefs::GetInt("IsFirstBuyCharacter", 0) == 1; }
void PlayerData::SetIsFirstBuyCharacter(bool v) { SetFlag("IsFirstBuyCharacter", v); }
int PlayerData::StarAmount() { return Prefs::GetInt("StarAmount", 0); }
void PlayerData::SetStarAmount(int v) {
  Prefs::SetInt("StarAmount", v);
  // The value is stored before the event goes out, so a listener that reads StarAmount gets the
  // new one. Without a dispatcher the value is still stored.
  if (EventDispatcher* bus = EventDispatcher::Instance.get())
    bus->PostEvent(EventID::ChangeStarAmount, bus, std::any());
}

std::vector<std::string> PlayerData::Characters() {
  std::vector<std::string> out;
  std::string s = Prefs::GetString("Characters", "");
  if (s.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t comma = s.find(',', start);
    out.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
// Rewrites the whole list with the name at the end. Duplicates are kept, and a name must not
// contain a comma, because Characters would split it.
void PlayerData::AddCharacter(const std::string& name) {
  auto list = Characters();
  list.push_back(name);
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + list[i];
  Prefs::SetString("Characters", s);
}

int PlayerData::MiniGameCount() { return Prefs::GetInt(StringDefine::MINI_GAME_COUNT, 0); }
void PlayerData::SetMiniGameCount(int v) { Prefs::SetInt(StringDefine::MINI_GAME_COUNT, v); }
int PlayerData::WinGameCount() { return Prefs::GetInt(StringDefine::WIN_GAME_COUNT, 0); }
void PlayerData::SetWinGameCount(int v) { Prefs::SetInt(StringDefine::WIN_GAME_COUNT, v); }
bool PlayerData::IsRated() { return Prefs::GetInt("isRated", 0) > 0; }
void PlayerData::SetIsRated(bool v) {
  SetFlag("isRated", v);
  // Saved at once instead of waiting for a later save.
  Prefs::Save();
}
int PlayerData::GiftId() { return Prefs::GetInt(StringDefine::GIFT_ID, 0); }
void PlayerData::SetGiftId(int v) {
  Prefs::SetInt(StringDefine::GIFT_ID, v);
  Prefs::Save();
}
bool PlayerData::FTUE_PLAY() { return Prefs::GetInt(StringDefine::FTUE_PLAY, 0) > 0; }
void PlayerData::SetFTUE_PLAY(bool v) {
  SetFlag(StringDefine::FTUE_PLAY, v);
  Prefs::Save();
}
