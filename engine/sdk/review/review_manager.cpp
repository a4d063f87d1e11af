/*
 * Plays the store's review flow from scripted answers: each request or accepted launch picks an
 * answer by its running count, and a delayed callback finishes the operation already handed to the
 * caller. Copies of an operation share one result, which is how the callback reaches the caller. A
 * successful request issues an info with a fresh id, and a launch must spend that id before it
 * gets an answer.
 */
#include "engine/sdk/review/review_manager.h"

#include <mutex>
#include <set>

#include "engine/core/engine.h"
#include "engine/sdk/local/local_dialogs.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/sdk_mode.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk::review {
namespace {
std::mutex g_mutex;
int g_requests = 0, g_launches = 0, g_infos = 0;
std::set<int> g_used;  // an info launches one flow

// Ids restart at 1 after a reset, so the used ids must go too, or the first new info would count
// as used.
ENGINE_STATIC_RESET(sdk_review, {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_requests = g_launches = g_infos = 0;
  g_used.clear();
});
}  // namespace

// Scripts name errors by these exact texts, since the script reader compares against them.
std::string ToString(ReviewErrorCode e) {
  switch (e) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::PlayStoreNotFound:
      return "PlayStoreNotFound";
    case ReviewErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ReviewErrorCode::ErrorUnknown:
      return "ErrorUnknown";
  }
  return "?";
}

PlayAsyncOperation<std::shared_ptr<PlayReviewInfo>, ReviewErrorCode>
ReviewManager::RequestReviewFlow() {
  Recorder::Record("review", "ReviewManager.RequestReviewFlow");
  PlayAsyncOperation<std::shared_ptr<PlayReviewInfo>, ReviewErrorCode> op;
  int n;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    n = g_requests++;
  }
  std::optional<ReviewAnswer> picked;
  Script::Read([&](const ScriptData& s) { picked = Script::Pick(s.review.requests, n); });
  ReviewAnswer a = picked.value_or(ReviewAnswer{});
  // Nothing is scheduled, so the operation stays unfinished and a routine awaiting it stays
  // suspended.
  if (a.never) return op;
  SdkThreads::After(a.delay, [op, a] {
    std::shared_ptr<PlayReviewInfo> info;
    if (a.error == ReviewErrorCode::NoError) {
      std::lock_guard<std::mutex> lock(g_mutex);
      // Failed requests take no id and leave the info null, which a launch then refuses.
      info = std::make_shared<PlayReviewInfo>(++g_infos);
    }
    // Finish raises Completed, whose handlers may launch at once and lock g_mutex, so the lock
    // must be released by now.
    op.Finish(info, a.error);
  });
  return op;
}

PlayAsyncOperation<VoidResult, ReviewErrorCode> ReviewManager::LaunchReviewFlow(
    std::shared_ptr<PlayReviewInfo> reviewInfo) {
  Recorder::Record("review", "ReviewManager.LaunchReviewFlow",
                   {{"reviewInfo", reviewInfo ? std::to_string(reviewInfo->id()) : "none"}});
  PlayAsyncOperation<VoidResult, ReviewErrorCode> op;
  bool valid;
  int n = 0;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The id is spent here, before the answer is known: a launch that ends in a scripted error
    // still uses up its info.
    valid = reviewInfo && g_used.insert(reviewInfo->id()).second;
    // A refused launch takes no number, so the next valid one still gets the answer it would have
    // had.
    if (valid) n = g_launches++;
  }
  if (!valid) {
    SdkThreads::After(0, [op] { op.Finish(VoidResult{}, ReviewErrorCode::InvalidRequest); });
    return op;
  }
  std::optional<ReviewAnswer> picked;
  Script::Read([&](const ScriptData& s) { picked = Script::Pick(s.review.launches, n); });
  ReviewAnswer a = picked.value_or(ReviewAnswer{});
  if (a.never) return op;
  SdkThreads::After(a.delay, [op, a] {
    // The mode is read when the delay ends, not when the launch was called.
    if (!IsLocal() || a.error != ReviewErrorCode::NoError) {
      op.Finish(VoidResult{}, a.error);
      return;
    }
    // Local mode: the store's dialog shows; the flow ends when the user leaves it, and the
    // game never learns what was chosen (as on the phone).
    local::ShowReviewDialog([op](int stars) {
      Recorder::Record("review", "ReviewDialog.Answer", {{"stars", std::to_string(stars)}});
      op.Finish(VoidResult{}, ReviewErrorCode::NoError);
    });
  });
  return op;
}

}  // namespace engine::sdk::review
