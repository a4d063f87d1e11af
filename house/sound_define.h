// SoundDefine: the one-shot chore sounds by slot of the sound manager's table; None has no
// clip and is never played. The paths are in the sound manager.
#pragma once
#include "engine/core/enum_names.h"

enum class SoundDefine : int {
  Wisp = 0,
  SoapingDone = 1,
  DishesClear = 2,
  Krane = 3,
  DishesDone = 4,
  LevelDone = 5,
  TakeItems = 6,
  Magic_7 = 7,
  DishesTake = 8,
  DishesDrop = 9,
  Pots = 10,
  FridgeTake = 11,
  FridgeDrop = 12,
  Saund = 13,
  WrongItem = 14,
  ShoeDrop = 15,
  ReturnItem = 16,
  DropTrash = 17,
  Blanket = 18,
  Nail = 19,
  OpenCap = 20,
  KraneСlose = 21,  // spelled with a Cyrillic "С", as its clip path is
  DishesDropSpoon = 22,
  Move = 23,
  CloseCap = 24,
  sx_bowl = 25,
  sx_dish = 26,
  sx_spoon = 27,
  sx_bottle = 28,
  sx_boiler = 29,
  sx_food = 30,
  sx_egg = 31,
  sx_can = 32,
  sx_cd = 33,
  sx_turnon = 34,
  sx_teddy = 35,
  sx_rubber = 36,
  sx_toy = 37,
  sx_cantrash = 38,
  sx_foodtrash = 39,
  sx_papertrash = 40,
  sx_book = 41,
  sx_pen = 42,
  sx_ruler = 43,
  sx_picture = 44,
  sx_clothe = 45,
  sx_pillow = 46,
  sx_dust = 47,
  sx_wood = 48,
  sx_nail = 49,
  sx_plastic = 50,
  sx_bucket = 51,
  sx_cup = 52,
  sx_soap = 53,
  sx_block = 54,
  sx_metal = 55,
  sx_plant = 56,
  sx_watering = 57,
  sx_grow = 58,
  sx_harvest = 59,
  sx_rubbertoy = 60,
  sx_plasticbottle = 61,
  sx_paperbag = 62,
  sx_chair = 63,
  sx_trashbottle = 64,
  None = 255,
};
ENGINE_ENUM(SoundDefine, Wisp, SoapingDone, DishesClear, Krane, DishesDone, LevelDone, TakeItems,
            Magic_7, DishesTake, DishesDrop, Pots, FridgeTake, FridgeDrop, Saund, WrongItem,
            ShoeDrop, ReturnItem, DropTrash, Blanket, Nail, OpenCap, KraneСlose, DishesDropSpoon,
            Move, CloseCap, sx_bowl, sx_dish, sx_spoon, sx_bottle, sx_boiler, sx_food, sx_egg,
            sx_can, sx_cd, sx_turnon, sx_teddy, sx_rubber, sx_toy, sx_cantrash, sx_foodtrash,
            sx_papertrash, sx_book, sx_pen, sx_ruler, sx_picture, sx_clothe, sx_pillow, sx_dust,
            sx_wood, sx_nail, sx_plastic, sx_bucket, sx_cup, sx_soap, sx_block, sx_metal, sx_plant,
            sx_watering, sx_grow, sx_harvest, sx_rubbertoy, sx_plasticbottle, sx_paperbag, sx_chair,
            sx_trashbottle, None);

// WorkLoop: the looping work sounds by slot of the sound manager's work table. The values are
// the slots, so a chore names the loop it means instead of counting rows.
enum class WorkLoop : int {
  Soaping = 0,     // the sink sponge
  Water = 1,       // the running tap
  Rub = 2,         // rags and brushes on a table
  WindowRag = 3,   // the window rag
  WindowWash = 4,  // the window sponge
  Vacuum = 5,
  ClearDust = 6,
  ClearFloor = 7,
  Hammer = 8,
  Screwdriver = 9,
  Bird = 10,     // birdsong of the house start slide
  Washing = 11,  // the washing machine
  Watering = 12,
};
ENGINE_ENUM(WorkLoop, Soaping, Water, Rub, WindowRag, WindowWash, Vacuum, ClearDust, ClearFloor,
            Hammer, Screwdriver, Bird, Washing, Watering);
