// PlayerData: the player's progress, read from and written to the stored preferences at once.
// StringDefine: key names shared with other classes. Config: the game's fixed thresholds.
// DataRealTime: values carried between components for this run only.
#pragma once
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "foundation/level_ids.h"

class DressingData;

struct StringDefine {
  static inline const std::string UNLOCKED_DRESSING = "UNLOCKED_DRESSING";
  static inline const std::string CURRENT_DRESSING = "CURRENT_DRESSING";
  static inline const std::string MINI_GAME_COUNT = "MINI_GAME_COUNT";
  static inline const std::string WIN_GAME_COUNT = "WIN_GAME_COUNT";
  static inline const std::string GIFT_ID = "GIFT_ID";
  static inline const std::string FTUE_PLAY = "FTUE_PLAY";
};

struct Config {
  static inline const int TOTAL_MINIGAME_TO_OPEN_GIFT = 3;
  static inline const int MAX_ROOM_ID = 36;
  static inline const int STAR_TO_HINT = 10;
  static inline const int MINIGAME_TO_OPEN_RATE = 4;
};

struct DataRealTime {
  static inline std::shared_ptr<DressingData> dressingDataFromGift;
  static inline std::time_t timeStartLevel = 0;
};

class PlayerData {
 public:
  static bool IsDoneLevel(E_Level e_Level);
  static void DoneLevel(E_Level e_Level);
  static void ClearDoneLevel(E_Level e_Level);
  static void ClearAllDoneLevels();
  static bool IsDoneAllLevel();
  static bool IsDoneGame();
  static void DoneGame();
  static void RestartGame();
  static void RestartGameOnOpen();

  static std::string LastPlayRoomID();
  static void SetLastPlayRoomID(const std::string& v);
  static bool Sound();
  static void SetSound(bool on);
  static bool Music();
  static void SetMusic(bool on);
  static int DoneRoomCnt();
  static void SetDoneRoomCnt(int v);
  // The shared list, rebuilt from the store on every read.
  static std::vector<RoomId>& DoneRoomIds();
  static void AddDoneRoom(RoomId doneRoom);
  static std::vector<RoomId> RemoveDoneRoomIds(RoomId keepRoomId);

  static bool IsFirstChooseCharacter();
  static void SetIsFirstChooseCharacter(bool v);
  static std::string DefaultCharacter();
  static void SetDefaultCharacter(const std::string& v);
  static bool IsFirstBuyCharacter();
  static void SetIsFirstBuyCharacter(bool v);
  static int StarAmount();
  static void SetStarAmount(int v);  // posts ChangeStarAmount, even for the same value
  static std::vector<std::string> Characters();
  static void AddCharacter(const std::string& name);
  static int MiniGameCount();
  static void SetMiniGameCount(int v);
  static int WinGameCount();
  static void SetWinGameCount(int v);
  static bool IsRated();
  static void SetIsRated(bool v);  // flushes
  static int GiftId();
  static void SetGiftId(int v);  // flushes
  static bool FTUE_PLAY();
  static void SetFTUE_PLAY(bool v);  // flushes

  static std::string DoneLevelKey(int levelValue);
};
