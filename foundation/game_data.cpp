/*
 * Names the user after userData's own initializers have run.
 */
#include "foundation/game_data.h"

GameData::GameData() { userData.name = "YOU"; }
