// CurrencyType: the base library's currency kind, stored in the save file as a boxed Int32.
#pragma once
#include <cstdint>

// Only Level occurs in this game; a file may still carry any other 32-bit value and keeps it.
enum class CurrencyType : int32_t { Level = 0, Soft = 2 };
