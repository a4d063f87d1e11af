// E_Level and RoomId: the level controller's states and the nine rooms. Their names are used
// as text in analytics and in preference keys, so they are spelled exactly as the game has
// always spelled them.
#pragma once
#include <optional>
#include <string>

#include "engine/core/enum_names.h"

enum class E_Level : int {
  start = 0,
  dishes = 1,
  fridge,
  stove,
  tableKithen,
  tv,
  window,
  shoes,
  sofa,
  books,
  pictures,
  tableCabinet,
  trash,
  bed,
  cupboard,
  mirror,
  floor,
  cleaning,
  shelf,
  stairs,
  tableLoft,
  basin,
  toilet,
  bathtub,
  washingmachine,
  donleu,
  xeptu,
  donsan,
  lapghep,
  haiqua,
  chauhoa,
  xepdungcu,
  thuhoach,
  TumBirdCage,
  TumTableTea,
  TumWashPillow,
  TumTrash,
  hause = 252,
  returnHause = 253,
  hauseStart = 254,
  hauseDone = 255,
};
// Layouts write levels and rooms by name.
ENGINE_ENUM(E_Level, start, dishes, fridge, stove, tableKithen, tv, window, shoes, sofa, books,
            pictures, tableCabinet, trash, bed, cupboard, mirror, floor, cleaning, shelf, stairs,
            tableLoft, basin, toilet, bathtub, washingmachine, donleu, xeptu, donsan, lapghep,
            haiqua, chauhoa, xepdungcu, thuhoach, TumBirdCage, TumTableTea, TumWashPillow, TumTrash,
            hause, returnHause, hauseStart, hauseDone);

enum class RoomId : int {
  Kitchen = 0,
  Room,
  Canbinet,
  Bedroom,
  Loft,
  Bathroom,
  GameRoom,
  NhaKinh,
  Tum
};
ENGINE_ENUM(RoomId, Kitchen, Room, Canbinet, Bedroom, Loft, Bathroom, GameRoom, NhaKinh, Tum);

constexpr int kLevelNameCount = 41;  // the 37 values 0..36 and the four house states
constexpr int kRoomCount = 9;

// The name of a value; a value without a name is written as its decimal number.
std::string ToString(E_Level level);
std::string ToString(RoomId room);
// A name (letter case ignored when asked) or a decimal number of a defined value.
std::optional<E_Level> ParseLevel(const std::string& text, bool ignoreCase);
std::optional<RoomId> ParseRoom(const std::string& text, bool ignoreCase);

inline bool IsChoreLevel(int v) { return v >= 1 && v <= 36; }
inline RoomId RoomOfLevel(E_Level l) { return static_cast<RoomId>((static_cast<int>(l) - 1) / 4); }
