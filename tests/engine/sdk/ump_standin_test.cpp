// The consent service stand-in: status sequences, form answers and the answer the device
// remembers across runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/prefs.h"
#include "engine/sdk/device_store.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/sdk/ump/consent_information.h"
#include "engine/testing/world.h"
#include "sdk_test_util.h"

using namespace engine;
using namespace engine::sdk;
using namespace engine::sdk::ump;

namespace {
// Runs one request and waits for its completion; the message of its error, "" without.
struct Completion {
  // The callback and Done() both take this lock, so the answer may arrive on another thread than
  // the test's. Reading error without the lock is fine once Done() has returned true, since the
  // write came before under the same lock.
  std::mutex m;
  bool done = false;
  std::string error;
  // The function it returns holds a bare pointer to this object, so a Completion has to stay in
  // place until its request has answered. A null FormError means success and is kept as "".
  FormErrorCallback callback() {
    return [this](std::shared_ptr<const FormError> e) {
      std::lock_guard<std::mutex> lock(m);
      done = true;
      error = e ? e->message : "";
    };
  }
  bool Done() {
    // This runs before the lock is taken: held across it, the mutex would block a callback that
    // arrives meanwhile.
    sdktest::Settle();
    std::lock_guard<std::mutex> lock(m);
    return done;
  }
};

// Update has to finish before the form is asked for, since the form goes by the status the update
// left. A failed ASSERT here ends only this helper, not the calling test.
void Gather(engine::testing::World& w) {
  Completion update, form;
  ConsentInformation::Update({}, update.callback());
  w.Frames(1);
  ASSERT_TRUE(update.Done());
  ConsentForm::LoadAndShowConsentFormIfRequired(form.callback());
  ASSERT_TRUE(w.WaitUntil([&] { return form.Done(); }, 10));
}
}  // namespace

TEST(UmpStandIn, UpdateDecidesTheStatusAndTheFormGivesTheUsersAnswer) {
  engine::testing::World w;
  Script::Edit([](ScriptData& s) {
    // The script is in place before the first request. The form entry names no status, so the
    // Obtained checked at the end is what a form gives by default.
    s.ump.updates = {{.delay = 0.5,
                      .status = ConsentStatus::Required,
                      .privacyOptions = PrivacyOptionsRequirementStatus::Required}};
    s.ump.forms = {{.delay = 3}};
  });
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(ConsentInformation::CanRequestAds());
  Completion update;
  ConsentRequestParameters p;
  p.consentDebugSettings.debugGeography = DebugGeography::EEA;
  p.consentDebugSettings.testDeviceHashedIds = {"HASH1", "HASH2"};
  ConsentInformation::Update(p, update.callback());
  // The answer is due at 0.5 s: 0.4 s is too early, and 0.2 s more makes 0.6 s.
  w.Advance(0.4f);
  EXPECT_FALSE(update.Done());
  w.Advance(0.2f);
  ASSERT_TRUE(update.Done());
  EXPECT_EQ(update.error, "");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
  EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(),
            PrivacyOptionsRequirementStatus::Required);
  Completion form;
  ConsentForm::LoadAndShowConsentFormIfRequired(form.callback());
  // The same bracket around the form's 3 s: nothing at 2.9 s, done at 3.1 s. Until then the status
  // stays what the update made it.
  w.Advance(2.9f);
  EXPECT_FALSE(form.Done());
  w.Advance(0.2f);
  ASSERT_TRUE(form.Done());
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(ConsentInformation::CanRequestAds());
  auto call = Recorder::Calls("ump", "ConsentInformation.Update").at(0);
  // The recorder keeps arguments as text: the enum by its name, the two ids joined by a comma, and
  // the flag as "false" although the test never set it.
  EXPECT_EQ(call.Arg("debugGeography"), "EEA");
  EXPECT_EQ(call.Arg("testDeviceHashedIds"), "HASH1,HASH2");
  EXPECT_EQ(call.Arg("tagForUnderAgeOfConsent"), "false");
}

TEST(UmpStandIn, ErrorsNeverAnswersAndFormsThatAreNotNeeded) {
  engine::testing::World w;
  Script::Edit([](ScriptData& s) {
    // Requests use these entries in order: the first fails, the second never answers, the third
    // succeeds with the defaults.
    s.ump.updates = {{.error = ScriptedError{2, "Network error"}}, {.never = true}, {}};
    // This error would show up in form.error if the form were loaded; the last part of the test
    // relies on it staying unused.
    s.ump.forms = {{.error = ScriptedError{5, "Form unavailable"}}};
  });
  Completion first, second, third;
  ConsentInformation::Update({}, first.callback());
  ConsentInformation::Update({}, second.callback());
  w.Frames(1);
  ASSERT_TRUE(first.Done());
  EXPECT_EQ(first.error, "Network error");
  // A failed update leaves the status as it was.
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
  w.Advance(60);
  EXPECT_FALSE(second.Done());
  // The second request is still open here, and it does not hold up the third.
  ConsentInformation::Update({}, third.callback());  // no geography: not required
  w.Frames(1);
  ASSERT_TRUE(third.Done());
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
  Completion form;
  ConsentForm::LoadAndShowConsentFormIfRequired(form.callback());
  w.Frames(1);
  ASSERT_TRUE(form.Done());
  EXPECT_EQ(form.error, "") << "no form is needed, so none fails";
  // The call is recorded even though nothing is shown, and its argument tells the two cases apart.
  EXPECT_EQ(Recorder::Calls("ump", "ConsentForm.LoadAndShowConsentFormIfRequired")[0].Arg("shows"),
            "false");
}

TEST(UmpStandIn, TheStoredAnswerOutlivesARestartUntilReset) {
  engine::testing::World w;
  auto script = [] {
    Script::Edit([](ScriptData& s) { s.ump.updates = {{.status = ConsentStatus::Required}}; });
  };
  script();
  Gather(w);
  // Gather's own assertions cannot stop this test, so the starting point is checked here.
  ASSERT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  Prefs::DeleteAll();  // the game's preferences are not where the device keeps it
  w.Restart();
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained)
      << "known before any update, as on a phone";
  EXPECT_TRUE(ConsentInformation::CanRequestAds());
  script();
  Completion update;
  ConsentInformation::Update({}, update.callback());
  w.Frames(1);
  ASSERT_TRUE(update.Done());
  // The script answers Required again, but the stored Obtained wins over it.
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  // Reset has to clear both the running status and the stored one; the second restart checks the
  // latter.
  ConsentInformation::Reset();
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
  w.Restart();
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_TRUE(std::filesystem::exists(w.dataDir() + "/" + DeviceStore::kFileName));
}

TEST(UmpStandIn, PrivacyOptionsFormOnlyWhenRequired) {
  engine::testing::World w;
  Completion notNeeded;
  // No update has run, so no privacy options are required yet. The callback still comes, with an
  // error, so a caller is not left waiting.
  ConsentForm::ShowPrivacyOptionsForm(notNeeded.callback());
  w.Frames(1);
  ASSERT_TRUE(notNeeded.Done());
  EXPECT_EQ(notNeeded.error, "Privacy options form is not required.");
  Script::Edit([](ScriptData& s) {
    // The two requirements are separate: consent is not required here, yet the privacy form may be
    // shown, and its answer replaces NotRequired with Obtained.
    s.ump.updates = {{.status = ConsentStatus::NotRequired,
                      .privacyOptions = PrivacyOptionsRequirementStatus::Required}};
    s.ump.privacyForms = {{.delay = 1, .status = ConsentStatus::Obtained}};
  });
  Completion update, options;
  ConsentInformation::Update({}, update.callback());
  w.Frames(1);
  ASSERT_TRUE(update.Done());
  ConsentForm::ShowPrivacyOptionsForm(options.callback());
  w.Advance(1.1f);
  ASSERT_TRUE(options.Done());
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
}
