// Counters that only grow (wins, mini-games, ads seen) stop at their type's maximum instead of
// wrapping round to a negative number, which would undo the progress they count.
#pragma once
#include <limits>
#include <type_traits>

template <class T>
T AddSaturating(T value, T step) {
  static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
  T sum;
  if (!__builtin_add_overflow(value, step, &sum)) return sum;
  return step > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
