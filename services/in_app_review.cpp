/*
 * Runs the store's review prompt in two awaited stages, a request and then a launch, and reports
 * the outcome through a callback. Review is the static way in: it finds or creates the component
 * and passes the callback to a routine on it. The rated mark is kept in the preferences, so it
 * outlasts the component.
 */
#include "services/in_app_review.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/type_registry.h"
#include "engine/sdk/review/review_manager.h"
#include "foundation/player_data.h"

using engine::Prefs;
using engine::sdk::review::ReviewErrorCode;
using engine::sdk::review::ReviewManager;

engine::Ref<InAppReview> InAppReview::instance;

ENGINE_STATIC_RESET(InAppReview, { InAppReview::instance.Reset(); });

void InAppReview::Awake() {
  if (androidAppId.empty()) androidAppId = engine::Application::identifier();
  // The first component to wake keeps the place; a later one leaves instance alone.
  if (!instance) instance = this;
}

// The field matters just while the key is absent; once stored, any value above 0 means rated.
bool InAppReview::isRated() const { return Prefs::GetInt("isRated", isRated_ ? 1 : 0) > 0; }
void InAppReview::SetIsRated(bool value) {
  isRated_ = value;
  PlayerData::SetIsRated(value);  // the same preference, flushed at once
}

int InAppReview::winToShow() const { return Prefs::GetInt("winToShow", 2); }
void InAppReview::SetWinToShow(int value) {
  Prefs::SetInt("winToShow", value);
  Prefs::Save();
}
int InAppReview::checkToShow() const { return Prefs::GetInt("checkToShow", 0); }
void InAppReview::SetCheckToShow(int value) {
  Prefs::SetInt("checkToShow", value);
  Prefs::Save();
}

void InAppReview::Review(bool isShowTime, std::function<void(bool)> result) {
  if (!instance) engine::GameObject::Create("InAppReview")->AddComponent<InAppReview>();
  // Awake is what sets instance, so it is tested again after the component is created.
  if (instance) instance->RequestReview(isShowTime, std::move(result));
}

void InAppReview::RequestReview(bool /*isShowTime*/, std::function<void(bool)> result) {
  StartRoutine(IERequestReview(std::move(result)));
}

engine::Routine InAppReview::IERequestReview(std::function<void(bool)> result) {
  co_await engine::NextFrame{};
  ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  co_await request;
  // A failed request ends here without marking the player as rated.
  if (request.Error() != ReviewErrorCode::NoError) {
    engine::Log::Error("Review: Handle error when loading review prompt");
    if (result) result(false);
    co_return;
  }
  auto launch = manager.LaunchReviewFlow(request.GetResult());
  co_await launch;
  const bool succeeded = launch.IsSuccessful();
  engine::Log::Info(std::string("Review: ") + (succeeded ? "True" : "False") + " " +
                    (launch.IsDone() ? "True" : "False") + " " + ToString(request.Error()));
  // Stored before the callback runs, so a caller that checks isRated inside it already sees true.
  SetIsRated(true);
  if (result) result(succeeded);
}

ENGINE_COMPONENT(InAppReview, androidAppId);
