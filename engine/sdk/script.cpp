#include "engine/sdk/script.h"

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/outside_json.h"
#include "engine/core/prefs.h"

namespace engine::sdk {
namespace {
using nlohmann::json;

// Recursive because Read runs its callback with the lock held, and that callback may call back
// into Script on the same thread.
std::recursive_mutex g_mutex;
ScriptData g_data;

// Quote and Index build the steps of an error path, as in admob.units["a/b.c"].loads[0].delay.
std::string Quote(const std::string& s) { return "[\"" + s + "\"]"; }
std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

// Checks of values, shared by scripts built in code and scripts read from files.
struct Checker {
  // Where the script came from, as shown in messages: a quoted name for JSON, (code) for one set
  // from code.
  std::string source;
  // Throws in every case, so callers need no return after it and the first problem found is the
  // one reported.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw ScriptError("sdk script " + source + ": " + (path.empty() ? "top level" : path) + ": " +
                      what);
  }
  void Delay(const std::string& path, double v) const {
    // The finite test is needed as well: NaN < 0 is false, so NaN would pass the range test alone.
    if (!std::isfinite(v) || v < 0) Fail(path, "a delay must be a number of seconds >= 0");
  }
  void Error(const std::string& path, const std::optional<ScriptedError>& e) const {
    // An absent error is fine; one that is present must say something. The code may be any number.
    if (e && e->message.empty()) Fail(path + ".message", "an error needs a message");
  }
  void Size(const std::string& path, glm::ivec2 s) const {
    if (s.x <= 0 || s.y <= 0) Fail(path, "a picture size must be two whole numbers > 0");
  }
};

void ValidateOutcomes(const Checker& c, const std::string& path,
                      const std::vector<AdOutcome>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    std::string p = path + Index(i);
    c.Delay(p + ".delay", list[i].delay);
    // Value and currency are checked for Paid alone, and the message for Failed alone. Other kinds
    // may carry anything in those fields, because a freshly built outcome has them too.
    if (list[i].kind == AdOutcomeKind::Paid) {
      if (list[i].valueMicros < 0) c.Fail(p + ".valueMicros", "a paid value must be >= 0");
      if (list[i].currency.size() != 3) c.Fail(p + ".currency", "a currency is a 3-letter code");
    }
    if (list[i].kind == AdOutcomeKind::Failed && list[i].error.message.empty())
      c.Fail(p + ".error.message", "an error needs a message");
  }
}

// Checks ranges and required texts, not JSON shapes, so it serves scripts from both sources. Paths
// are spelled as in the JSON, which lets an error in a script built in code read the same way.
void ValidateAll(const Checker& c, const ScriptData& d) {
  for (size_t i = 0; i < d.admob.initialize.size(); ++i)
    c.Delay("admob.initialize" + Index(i) + ".delay", d.admob.initialize[i].delay);
  // An unset scale is skipped, and 0 is accepted.
  if (d.admob.deviceScale && (!std::isfinite(*d.admob.deviceScale) || *d.admob.deviceScale < 0))
    c.Fail("admob.deviceScale", "must be a number >= 0");
  if (d.admob.deviceSafeWidth && *d.admob.deviceSafeWidth < 0)
    c.Fail("admob.deviceSafeWidth", "must be a whole number >= 0");
  for (auto& [id, unit] : d.admob.units) {
    std::string up = "admob.units" + Quote(id);
    if (id.empty()) c.Fail(up, "a unit id cannot be empty");
    for (size_t i = 0; i < unit.loads.size(); ++i) {
      const AdLoadAnswer& a = unit.loads[i];
      std::string p = up + ".loads" + Index(i);
      c.Delay(p + ".delay", a.delay);
      c.Error(p + ".error", a.error);
      // Negative values are allowed here, unlike for delays; only NaN and infinity are refused.
      if (!std::isfinite(a.expireAfter)) c.Fail(p + ".expireAfter", "must be a number");
      // Both an unset list and an empty one pass.
      if (a.show) ValidateOutcomes(c, p + ".show", *a.show);
      if (a.native.icon) c.Size(p + ".native.icon", *a.native.icon);
      if (a.native.adChoices) c.Size(p + ".native.adChoices", *a.native.adChoices);
      for (size_t k = 0; k < a.native.images.size(); ++k)
        c.Size(p + ".native.images" + Index(k), a.native.images[k]);
    }
  }
  // One check for many answer types: the delay is common to them, while error and fault are
  // checked only where the type has them.
  auto answers = [&](const std::string& path, const auto& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      c.Delay(path + Index(i) + ".delay", list[i].delay);
      using Entry = std::decay_t<decltype(list[i])>;
      // Having a field called error is not enough. ReviewAnswer keeps a ReviewErrorCode there,
      // which has no message to check, so the exact type is compared and other types skip the call
      // at compile time.
      if constexpr (requires(Entry e) {
                      requires std::same_as<decltype(e.error), std::optional<ScriptedError>>;
                    })
        c.Error(path + Index(i) + ".error", list[i].error);
      if constexpr (requires(Entry e) { e.fault; })
        c.Error(path + Index(i) + ".fault", list[i].fault);
    }
  };
  answers("ump.updates", d.ump.updates);
  answers("ump.forms", d.ump.forms);
  answers("ump.privacyForms", d.ump.privacyForms);
  answers("firebase.dependencies", d.firebase.dependencies);
  answers("firebase.defaults", d.firebase.defaults);
  answers("firebase.fetches", d.firebase.fetches);
  answers("firebase.activates", d.firebase.activates);
  // Fetches went through the common check above; throttledFor is a field the lambda does not know,
  // hence the second pass.
  for (size_t i = 0; i < d.firebase.fetches.size(); ++i) {
    double t = d.firebase.fetches[i].throttledFor;
    if (!std::isfinite(t) || t < 0)
      c.Fail("firebase.fetches" + Index(i) + ".throttledFor", "must be a number of seconds >= 0");
  }
  answers("appsflyer.conversions", d.appsflyer.conversions);
  answers("appsflyer.appOpenAttributions", d.appsflyer.appOpenAttributions);
  // A single delay rather than a list of answers, so the path has no index.
  c.Delay("att.requestDelay", d.att.requestDelay);
  answers("review.requests", d.review.requests);
  answers("review.launches", d.review.launches);
}

// A place in a JSON script. Every key is checked: an unknown one is an error, not a silent
// default, so a misspelt "dealy" cannot pass unnoticed.
class Node {
 public:
  // Keeps pointers, not copies: the checker and the parsed JSON must outlive every Node made from
  // them. LoadJson holds both as locals for the whole read.
  Node(const Checker& c, const json& j, std::string path)
      : c_(&c), j_(&j), path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  const json& j() const { return *j_; }
  [[noreturn]] void Fail(const std::string& what) const { c_->Fail(path_, what); }

  // Readers call this before asking for entries. It refuses a value that is not an object and any
  // key outside the list, but does not demand that a listed key be there; required ones are tested
  // by the reader. A new entry must be added to the list as well as read.
  void Object(std::initializer_list<const char*> allowed) const {
    if (!j_->is_object()) Fail("expected an object, got " + Kind());
    for (auto it = j_->begin(); it != j_->end(); ++it) {
      bool ok = false;
      for (const char* a : allowed) ok |= it.key() == a;
      if (!ok) {
        std::string list;
        // The message lists the accepted names, so a misspelling can be corrected from the error
        // alone.
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        c_->Fail(Child(it.key()), "unknown entry (known: " + list + ")");
      }
    }
  }
  // True for a key whose value is null. Most readers then fail on the type; the native assets use
  // null to remove something.
  bool Has(const char* key) const { return j_->is_object() && j_->contains(key); }
  // The key must be present, so callers ask Has first: a missing one would throw the JSON
  // library's own exception, without the script's path.
  Node At(const char* key) const { return Node(*c_, j_->at(key), Child(key)); }
  std::string Child(const std::string& key) const {
    // No dot at the top level, giving "admob" and then "admob.units".
    return path_.empty() ? key : path_ + "." + key;
  }
  // The entries of an object keyed by free names (unit ids hold dots and slashes: quoted).
  std::vector<std::pair<std::string, Node>> Entries(const std::string& what) const {
    if (!j_->is_object()) Fail("expected an object of " + what + ", got " + Kind());
    std::vector<std::pair<std::string, Node>> out;
    // The library keeps object keys sorted, so entries come in name order, not in the order of the
    // file.
    for (auto it = j_->begin(); it != j_->end(); ++it)
      out.emplace_back(it.key(), Node(*c_, it.value(), path_ + Quote(it.key())));
    return out;
  }
  std::vector<Node> Items() const {
    if (!j_->is_array()) Fail("expected a list, got " + Kind());
    std::vector<Node> out;
    // Each item carries its position, so an error in the third load reads loads[2].
    for (size_t i = 0; i < j_->size(); ++i) out.emplace_back(*c_, (*j_)[i], path_ + Index(i));
    return out;
  }
  double Number() const {
    if (!j_->is_number()) Fail("expected a number, got " + Kind());
    return j_->get<double>();
  }
  int64_t Integer() const {
    // Tests how the number was parsed, not its value: 3 passes, while 3.0 is a floating-point
    // number and is refused. Number takes both.
    if (!j_->is_number_integer()) Fail("expected a whole number, got " + Kind());
    return j_->get<int64_t>();
  }
  bool Bool() const {
    if (!j_->is_boolean()) Fail("expected true or false, got " + Kind());
    return j_->get<bool>();
  }
  std::string Text() const {
    if (!j_->is_string()) Fail("expected a text, got " + Kind());
    return j_->get<std::string>();
  }
  // Turns a name into an enum value by trying E(0) up to E(count - 1) and comparing ToString. The
  // enum must therefore count from 0 without gaps, and count must grow with it, or the new value
  // cannot be named in a script. For ReviewErrorCode, "InvalidRequest" fails against 0 and 1 and
  // matches at 2. Case matters.
  template <class E>
  E Enum(int count) const {
    std::string name = Text();
    std::string list;
    for (int i = 0; i < count; ++i) {
      if (ToString(E(i)) == name) return E(i);
      list += (i ? ", " : "") + ToString(E(i));
    }
    Fail("unknown value \"" + name + "\" (known: " + list + ")");
  }
  glm::ivec2 Size() const {
    // Checks the shape only; [0, 50] passes here and is refused later by Checker::Size.
    if (!j_->is_array() || j_->size() != 2 || !(*j_)[0].is_number_integer() ||
        !(*j_)[1].is_number_integer())
      Fail("expected [width, height] in pixels, got " + j_->dump());
    return {(*j_)[0].get<int>(), (*j_)[1].get<int>()};
  }
  ScriptedError Error() const {
    // Short form: "no fill" gives code 0 with that message.
    if (j_->is_string()) return {0, Text()};
    Object({"code", "message"});
    ScriptedError e;
    if (Has("code")) e.code = int(At("code").Integer());
    // Only a missing message is caught here; an empty one is left to ValidateAll.
    if (!Has("message")) Fail("an error needs a \"message\"");
    e.message = At("message").Text();
    return e;
  }
  std::map<std::string, std::string> Texts() const {
    std::map<std::string, std::string> out;
    for (auto& [key, v] : Entries("values")) {
      // Numbers and booleans are taken as the service sends every value: as text.
      if (v.j().is_string())
        out[key] = v.j().get<std::string>();
      else if (v.j().is_boolean())
        out[key] = v.j().get<bool>() ? "true" : "false";
      else if (v.j().is_number())
        out[key] = v.j().dump();
      else
        v.Fail("expected a text, a number or true/false, got " + v.Kind());
    }
    return out;
  }
  // Used in messages. Numbers and texts are shown with their value, so "3" in quotes can be told
  // from 3; lists and objects are named by type alone.
  std::string Kind() const {
    if (j_->is_null()) return "null";
    if (j_->is_boolean()) return "true/false";
    if (j_->is_number()) return "a number (" + j_->dump() + ")";
    if (j_->is_string()) return "a text (" + j_->dump() + ")";
    if (j_->is_array()) return "a list";
    return "an object";
  }

 private:
  const Checker* c_;
  const json* j_;
  std::string path_;
};

// Entries left out keep the defaults of AdOutcome, a pattern the other readers follow. Entries
// that do not suit the event, such as "amount" on "clicked", are accepted.
AdOutcome ReadOutcome(const Node& n) {
  n.Object({"event", "delay", "valueMicros", "currency", "precision", "type", "amount", "noReward",
            "error"});
  AdOutcome o;
  if (!n.Has("event")) n.Fail("an outcome needs an \"event\"");
  // 7 is the number of kinds ToString(AdOutcomeKind) names; the other Enum calls pass the count of
  // their own enum in the same way.
  o.kind = n.At("event").Enum<AdOutcomeKind>(7);
  if (n.Has("delay")) o.delay = n.At("delay").Number();
  if (n.Has("valueMicros")) o.valueMicros = n.At("valueMicros").Integer();
  if (n.Has("currency")) o.currency = n.At("currency").Text();
  if (n.Has("precision")) o.precision = n.At("precision").Enum<admob::PrecisionType>(4);
  if (n.Has("type")) o.rewardType = n.At("type").Text();
  if (n.Has("amount")) o.rewardAmount = n.At("amount").Number();
  if (n.Has("noReward")) o.noReward = n.At("noReward").Bool();
  if (n.Has("error")) o.error = n.At("error").Error();
  return o;
}

NativeAssets ReadNative(const Node& n) {
  n.Object({"headline", "body", "advertiser", "callToAction", "store", "price", "starRating",
            "icon", "adChoices", "images", "refuse"});
  NativeAssets a;
  if (n.Has("headline")) a.headline = n.At("headline").Text();
  if (n.Has("body")) a.body = n.At("body").Text();
  if (n.Has("advertiser")) a.advertiser = n.At("advertiser").Text();
  if (n.Has("callToAction")) a.callToAction = n.At("callToAction").Text();
  if (n.Has("store")) a.store = n.At("store").Text();
  if (n.Has("price")) a.price = n.At("price").Text();
  // null removes the asset from the ad.
  if (n.Has("starRating"))
    a.starRating = n.At("starRating").j().is_null() ? std::nullopt
                                                    : std::optional(n.At("starRating").Number());
  // Three cases: no entry keeps the default icon, null leaves the ad without one, and [w, h] sets
  // its size.
  if (n.Has("icon"))
    a.icon = n.At("icon").j().is_null() ? std::nullopt : std::optional(n.At("icon").Size());
  if (n.Has("adChoices"))
    a.adChoices =
        n.At("adChoices").j().is_null() ? std::nullopt : std::optional(n.At("adChoices").Size());
  if (n.Has("images")) {
    // The given list replaces the default images instead of adding to them, so [] gives an ad with
    // none.
    a.images.clear();
    for (auto& i : n.At("images").Items()) a.images.push_back(i.Size());
  }
  if (n.Has("refuse")) {
    // The message below repeats these names by hand, so both lists must change together.
    static const char* kParts[] = {"icon",       "headline", "body",  "callToAction", "adChoices",
                                   "advertiser", "store",    "price", "image"};
    for (auto& i : n.At("refuse").Items()) {
      std::string part = i.Text();
      bool ok = false;
      for (const char* k : kParts) ok |= part == k;
      if (!ok)
        i.Fail("unknown part \"" + part +
               "\" (known: icon, headline, body, callToAction, adChoices, advertiser, store, "
               "price, image)");
      a.refuse.push_back(part);
    }
  }
  return a;
}

AdLoadAnswer ReadLoad(const Node& n) {
  n.Object({"delay", "never", "error", "expireAfter", "show", "native"});
  AdLoadAnswer a;
  if (n.Has("delay")) a.delay = n.At("delay").Number();
  if (n.Has("never")) a.never = n.At("never").Bool();
  if (n.Has("error")) a.error = n.At("error").Error();
  if (n.Has("expireAfter")) a.expireAfter = n.At("expireAfter").Number();
  if (n.Has("show")) {
    // Made before the loop so that "show": [] yields a list that is set but empty, distinct from
    // having no "show" at all.
    a.show.emplace();
    for (auto& o : n.At("show").Items()) a.show->push_back(ReadOutcome(o));
  }
  if (n.Has("native")) a.native = ReadNative(n.At("native"));
  return a;
}

// Appends to the lists it is given, so the result matches the file only when s starts fresh, as it
// does in LoadJson.
void ReadAdMob(const Node& n, AdMobScript& s) {
  n.Object({"appId", "initialize", "adapters", "deviceScale", "deviceSafeWidth", "units"});
  if (n.Has("appId")) s.appId = n.At("appId").Text();
  if (n.Has("initialize"))
    for (auto& i : n.At("initialize").Items()) {
      i.Object({"delay", "never", "withoutStatus"});
      InitializeAnswer a;
      if (i.Has("delay")) a.delay = i.At("delay").Number();
      if (i.Has("never")) a.never = i.At("never").Bool();
      if (i.Has("withoutStatus")) a.withoutStatus = i.At("withoutStatus").Bool();
      s.initialize.push_back(a);
    }
  if (n.Has("adapters"))
    for (auto& [name, one] : n.At("adapters").Entries("adapters")) {
      one.Object({"state", "description", "latency"});
      admob::AdapterStatus st;
      if (one.Has("state")) st.initializationState = one.At("state").Enum<admob::AdapterState>(2);
      if (one.Has("description")) st.description = one.At("description").Text();
      if (one.Has("latency")) st.latency = int(one.At("latency").Integer());
      s.adapters[name] = st;
    }
  if (n.Has("deviceScale")) s.deviceScale = float(n.At("deviceScale").Number());
  if (n.Has("deviceSafeWidth")) s.deviceSafeWidth = int(n.At("deviceSafeWidth").Integer());
  if (n.Has("units"))
    for (auto& [id, unit] : n.At("units").Entries("unit ids")) {
      unit.Object({"loads"});
      AdUnitScript u;
      if (unit.Has("loads"))
        for (auto& l : unit.At("loads").Items()) u.loads.push_back(ReadLoad(l));
      // A unit without "loads" still gets an entry, with an empty list.
      s.units[id] = std::move(u);
    }
}

void ReadUmp(const Node& n, UmpScript& s) {
  n.Object({"updates", "forms", "privacyForms"});
  if (n.Has("updates"))
    for (auto& i : n.At("updates").Items()) {
      i.Object({"delay", "never", "error", "status", "privacyOptions"});
      ConsentUpdateAnswer a;
      if (i.Has("delay")) a.delay = i.At("delay").Number();
      if (i.Has("never")) a.never = i.At("never").Bool();
      if (i.Has("error")) a.error = i.At("error").Error();
      if (i.Has("status")) a.status = i.At("status").Enum<ump::ConsentStatus>(4);
      if (i.Has("privacyOptions"))
        a.privacyOptions = i.At("privacyOptions").Enum<ump::PrivacyOptionsRequirementStatus>(3);
      s.updates.push_back(a);
    }
  // Shared by "forms" and "privacyForms", whose answers have the same entries and differ only in
  // the list they fill.
  auto forms = [](const Node& list, std::vector<ConsentFormAnswer>& out) {
    for (auto& i : list.Items()) {
      i.Object({"delay", "never", "error", "status"});
      ConsentFormAnswer a;
      if (i.Has("delay")) a.delay = i.At("delay").Number();
      if (i.Has("never")) a.never = i.At("never").Bool();
      if (i.Has("error")) a.error = i.At("error").Error();
      if (i.Has("status")) a.status = i.At("status").Enum<ump::ConsentStatus>(4);
      out.push_back(a);
    }
  };
  if (n.Has("forms")) forms(n.At("forms"), s.forms);
  if (n.Has("privacyForms")) forms(n.At("privacyForms"), s.privacyForms);
}

// Fills an answer already placed in its list. If an entry is wrong the exception leaves it half
// filled, which does no harm because LoadJson drops the whole unfinished script.
void ReadTask(const Node& i, TaskAnswer& a) {
  i.Object({"delay", "never", "fault", "canceled"});
  if (i.Has("delay")) a.delay = i.At("delay").Number();
  if (i.Has("never")) a.never = i.At("never").Bool();
  if (i.Has("fault")) a.fault = i.At("fault").Error();
  if (i.Has("canceled")) a.canceled = i.At("canceled").Bool();
}

void ReadFirebase(const Node& n, FirebaseScript& s) {
  n.Object({"dependencies", "defaults", "fetches", "activates", "remote"});
  if (n.Has("dependencies"))
    for (auto& i : n.At("dependencies").Items()) {
      // Read separately from the other tasks because it has a status and cannot be canceled, so
      // "canceled" is an unknown entry here.
      i.Object({"delay", "never", "fault", "status"});
      DependencyAnswer a;
      if (i.Has("delay")) a.delay = i.At("delay").Number();
      if (i.Has("never")) a.never = i.At("never").Bool();
      if (i.Has("fault")) a.fault = i.At("fault").Error();
      if (i.Has("status")) a.status = i.At("status").Enum<firebase::DependencyStatus>(8);
      s.dependencies.push_back(a);
    }
  if (n.Has("defaults"))
    for (auto& i : n.At("defaults").Items()) ReadTask(i, s.defaults.emplace_back());
  if (n.Has("activates"))
    for (auto& i : n.At("activates").Items()) ReadTask(i, s.activates.emplace_back());
  if (n.Has("fetches"))
    for (auto& i : n.At("fetches").Items()) {
      // Entries are not checked against each other: a "throttledFor" beside the outcome "success"
      // is accepted.
      i.Object(
          {"delay", "never", "outcome", "throttledFor", "reason", "fault", "canceled", "values"});
      FetchAnswer a;
      if (i.Has("delay")) a.delay = i.At("delay").Number();
      if (i.Has("never")) a.never = i.At("never").Bool();
      if (i.Has("outcome")) a.outcome = i.At("outcome").Enum<FetchOutcome>(4);
      if (i.Has("throttledFor")) a.throttledFor = i.At("throttledFor").Number();
      if (i.Has("reason")) a.reason = i.At("reason").Enum<firebase::FetchFailureReason>(3);
      if (i.Has("fault")) a.fault = i.At("fault").Error();
      if (i.Has("canceled")) a.canceled = i.At("canceled").Bool();
      if (i.Has("values")) a.values = i.At("values").Texts();
      s.fetches.push_back(a);
    }
  // Read by the same rules as a fetch's "values", so numbers and booleans become text here too.
  if (n.Has("remote")) s.remote = n.At("remote").Texts();
}

std::vector<ConversionAnswer> ReadConversions(const Node& list) {
  std::vector<ConversionAnswer> out;
  for (auto& i : list.Items()) {
    i.Object({"delay", "data", "error"});
    ConversionAnswer a;
    if (i.Has("delay")) a.delay = i.At("delay").Number();
    if (i.Has("data")) {
      const json& d = i.At("data").j();
      // {"a": 1} becomes the text {"a":1}, while a text is passed on as it is, without quotes,
      // even if it is not valid JSON. That lets a script send a malformed payload.
      a.data = d.is_string() ? d.get<std::string>() : d.dump();  // an object stands for its text
    }
    if (i.Has("error")) {
      if (i.Has("data")) i.Fail("an answer is \"data\" or \"error\", not both");
      // Clears any data a fresh answer starts with, so that an error answer carries the error
      // alone.
      a.data.reset();
      a.error = i.At("error").Text();
    }
    // An item with neither entry keeps the default answer, with its delay if one was given.
    out.push_back(a);
  }
  return out;
}

void ReadAppsFlyer(const Node& n, AppsFlyerScript& s) {
  n.Object({"conversions", "appOpenAttributions", "conversionsNever", "appsFlyerId"});
  if (n.Has("conversions")) s.conversions = ReadConversions(n.At("conversions"));
  if (n.Has("appOpenAttributions"))
    s.appOpenAttributions = ReadConversions(n.At("appOpenAttributions"));
  if (n.Has("conversionsNever")) s.conversionsNever = n.At("conversionsNever").Bool();
  if (n.Has("appsFlyerId")) s.appsFlyerId = n.At("appsFlyerId").Text();
}

void ReadAtt(const Node& n, AttScript& s) {
  n.Object({"status", "requestDelay", "answer"});
  // "status" and "answer" take the same four names.
  if (n.Has("status")) s.status = n.At("status").Enum<att::AuthorizationTrackingStatus>(4);
  if (n.Has("requestDelay")) s.requestDelay = n.At("requestDelay").Number();
  if (n.Has("answer")) s.answer = n.At("answer").Enum<att::AuthorizationTrackingStatus>(4);
}

void ReadReview(const Node& n, ReviewScript& s) {
  n.Object({"requests", "launches"});
  auto read = [](const Node& list, std::vector<ReviewAnswer>& out) {
    for (auto& i : list.Items()) {
      i.Object({"delay", "never", "error"});
      ReviewAnswer a;
      if (i.Has("delay")) a.delay = i.At("delay").Number();
      if (i.Has("never")) a.never = i.At("never").Bool();
      // Here the error is one of the store's codes by name, not a code with a message as in the
      // other sections.
      if (i.Has("error")) a.error = i.At("error").Enum<review::ReviewErrorCode>(4);
      out.push_back(a);
    }
  };
  if (n.Has("requests")) read(n.At("requests"), s.requests);
  if (n.Has("launches")) read(n.At("launches"), s.launches);
}

ENGINE_STATIC_RESET(sdk_script, {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_data = ScriptData{};
});

}  // namespace

// These texts are the words scripts use for "event": Enum matches against them, so changing one
// breaks the scripts that use it.
std::string ToString(AdOutcomeKind k) {
  switch (k) {
    case AdOutcomeKind::Opened:
      return "opened";
    case AdOutcomeKind::Impression:
      return "impression";
    case AdOutcomeKind::Earned:
      return "earned";
    case AdOutcomeKind::Paid:
      return "paid";
    case AdOutcomeKind::Clicked:
      return "clicked";
    case AdOutcomeKind::Closed:
      return "closed";
    case AdOutcomeKind::Failed:
      return "failed";
  }
  return "?";
}

// Likewise the words for a fetch's "outcome".
std::string ToString(FetchOutcome o) {
  switch (o) {
    case FetchOutcome::Success:
      return "success";
    case FetchOutcome::Throttled:
      return "throttled";
    case FetchOutcome::Failure:
      return "failure";
    case FetchOutcome::Pending:
      return "pending";
  }
  return "?";
}

void Script::Validate(const ScriptData& data) { ValidateAll(Checker{"(code)"}, data); }

void Script::Set(ScriptData data) {
  // Done before the lock and the swap: a bad script throws here and the current one stays.
  Validate(data);
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_data = std::move(data);
}

// The edit works on a copy, so readers never see it half done, and an edit that throws or gives an
// invalid script changes nothing.
void Script::Edit(const std::function<void(ScriptData&)>& edit) {
  ScriptData copy = Get();
  edit(copy);
  Set(std::move(copy));
}

// Replaces the whole script instead of merging: text holding only "ump" puts every other section
// back to its defaults. To change one part of the current script, use Edit.
void Script::LoadJson(const std::string& text, const std::string& sourceName) {
  Checker c{"\"" + sourceName + "\""};
  json j;
  try {
    j = ParseOutsideJson(text);
  } catch (const OutsideJsonError& e) {
    // Parse errors leave as ScriptError like all others, with the parser's entry as the path, or
    // (file) when it names none.
    c.Fail(e.entry().empty() ? "(file)" : e.entry(), e.message());
  }
  ScriptData d;
  // The empty path marks the root, which Fail prints as "top level".
  Node root(c, j, "");
  root.Object({"admob", "ump", "firebase", "appsflyer", "att", "review"});
  if (root.Has("admob")) ReadAdMob(root.At("admob"), d.admob);
  if (root.Has("ump")) ReadUmp(root.At("ump"), d.ump);
  if (root.Has("firebase")) ReadFirebase(root.At("firebase"), d.firebase);
  if (root.Has("appsflyer")) ReadAppsFlyer(root.At("appsflyer"), d.appsflyer);
  if (root.Has("att")) ReadAtt(root.At("att"), d.att);
  if (root.Has("review")) ReadReview(root.At("review"), d.review);
  // Runs last, since the readers check types but not ranges: a delay of -1 is a valid number until
  // it gets here.
  ValidateAll(c, d);
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_data = std::move(d);
}

void Script::LoadFile(const std::string& path) {
  std::string text, why;
  // Only Read falls through to the parser; the other results throw, each with its own reason.
  switch (ReadKeptFile(path, text, why)) {
    case FileRead::Missing:
      throw ScriptError("sdk script \"" + path + "\": cannot be read (there is no such file)");
    case FileRead::Failed:
      throw ScriptError("sdk script \"" + path + "\": cannot be read (" + why + ")");
    case FileRead::Read:
      break;
  }
  // The path doubles as the source name, so errors inside the file name it.
  LoadJson(text, path);
}

void Script::Clear() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_data = ScriptData{};
}

ScriptData Script::Get() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Copies the whole script under the lock, so the caller's copy is unaffected by later changes.
  return g_data;
}

void Script::Read(const std::function<void(const ScriptData&)>& read) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Avoids the copy that Get makes. The reference holds only during the callback, which should
  // copy out what it needs, as the review flow does with its picked answer, and be brief, since
  // other threads wait meanwhile. It must not replace the script while still using references into
  // it.
  read(g_data);
}

}  // namespace engine::sdk
