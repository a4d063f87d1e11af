// Shared by the analytics stand-in's files; not for game code.
#pragma once
#include <memory>

#include "engine/sdk/firebase/firebase_app.h"
#include "engine/sdk/script.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::firebase::detail {

inline std::shared_ptr<const AggregateException> Fault(const ScriptedError& e) {
  return std::make_shared<const AggregateException>(
      std::vector<std::shared_ptr<const std::exception>>{
          std::make_shared<const FirebaseException>(e.code, e.message)});
}

// A task that finishes as its scripted answer says: never, cancelled, faulted, or by
// `succeed` (on the main thread, after the delay).
template <class T, class Answer, class Succeed>
SdkTask<T> Scripted(const Answer& a, Succeed succeed) {
  auto task = SdkTask<T>::Start(SdkThreads::Firebase());
  if (a.never) return task;
  SdkThreads::After(a.delay, [task, a, succeed] {
    if (a.canceled)
      task.SetCanceled();
    else if (a.fault)
      task.SetException(Fault(*a.fault));
    else
      succeed(task);
  });
  return task;
}

}  // namespace engine::sdk::firebase::detail
