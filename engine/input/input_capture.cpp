/*
 * Keeps a list of the owners holding the pointer, which counts as captured while the list is not
 * empty.
 */
#include "engine/input/input_capture.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/main_queue.h"

namespace engine {
namespace {
std::vector<const void*>& Owners() {
  static std::vector<const void*> owners;
  return owners;
}
}  // namespace

void InputCapture::Set(const void* owner) {
  ENGINE_ASSERT_MAIN_THREAD();
  // An owner is listed at most once, so two Sets by it need one Release; null is ignored.
  if (!owner || IsCapturedBy(owner)) return;
  Owners().push_back(owner);
}

void InputCapture::Release(const void* owner) {
  ENGINE_ASSERT_MAIN_THREAD();
  // Does nothing for an owner that holds no capture.
  std::erase(Owners(), owner);
}

bool InputCapture::IsCaptured() { return !Owners().empty(); }

bool InputCapture::IsCapturedBy(const void* owner) {
  auto& o = Owners();
  return owner && std::find(o.begin(), o.end(), owner) != o.end();
}

void InputCapture::Reset() { Owners().clear(); }

ENGINE_STATIC_RESET(input_capture, { InputCapture::Reset(); });

}  // namespace engine
