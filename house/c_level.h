// C_Level: a chore's dirty spot in the house. The house map gives it its behaviour; until
// then it is only something a chore manager can hold and hand to the end-of-level screen.
#pragma once
#include "engine/core/component.h"

class C_Level : public engine::Behaviour {};
