/*
 * Turns a skeleton JSON document into slots, skins and animations, plays the animations on
 * numbered tracks, and works out where each slot's picture sits at the current moment. Loading
 * checks the whole document once, so playback can use names and times without checking them again.
 * Each frame the component passes scaled time to its instance, which advances the tracks;
 * CurrentPose then reads the tracks and the chosen pictures without moving time. The skeleton and
 * its animation state share one immutable data object and are created and dropped together. The
 * component builds them on first use, whether that is Awake or an accessor.
 */
#include "engine/render/skeleton.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Skeleton files stand alone: nothing in them refers to objects.
class SkeletonFileContext : public LoadContext {
 public:
  // LoadContext hands object references to this hook to be resolved later. There is nothing here
  // to resolve them against, so a reference is refused at once.
  void DeferReference(const nlohmann::json&, const std::type_info&, bool (*)(Object*),
                      std::function<void(Object*)>) override {
    Fail("a skeleton file holds no object references");
  }
};

// Refuses misspelt keys instead of ignoring them. With name and attachments allowed, a key
// "atachments" fails and the message lists both valid names. Callers also rely on this to know
// that j is an object before they look up members.
void Keys(const nlohmann::json& j, std::initializer_list<const char*> allowed, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object");
  for (auto& [k, v] : j.items())
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; })) {
      std::string list;
      for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      ctx.Fail("unknown key \"" + k + "\" (" + list + ")");
    }
}

// There is no return after the last Fail, so this relies on Fail leaving the function, as the
// other parsing code here does.
SkeletonMotion ParseMotion(const nlohmann::json& j, LoadContext& ctx) {
  static const std::pair<const char*, SkeletonMotion> kNames[] = {{"none", SkeletonMotion::None},
                                                                  {"bob", SkeletonMotion::Bob},
                                                                  {"sway", SkeletonMotion::Sway},
                                                                  {"wave", SkeletonMotion::Wave},
                                                                  {"jump", SkeletonMotion::Jump}};
  if (j.is_string())
    for (auto& [n, m] : kNames)
      if (j.get<std::string>() == n) return m;
  ctx.Fail("expected a motion: none, bob, sway, wave or jump");
}

// A key's picture: a name, null or false (nothing), true (the slot's own picture).
void ParseShown(const nlohmann::json& v, SkeletonSlotKey& key, LoadContext& ctx) {
  // Null and false are tested before the plain boolean case, so the next branch can only mean
  // true. An empty string is refused: hiding a slot has to be written as null or false.
  if (v.is_null() || (v.is_boolean() && !v.get<bool>())) {
    key.show = SkeletonSlotKey::Show::Nothing;
  } else if (v.is_boolean()) {
    key.show = SkeletonSlotKey::Show::Own;
  } else if (v.is_string() && !v.get<std::string>().empty()) {
    key.show = SkeletonSlotKey::Show::Picture;
    key.picture = v.get<std::string>();
  } else {
    ctx.Fail("a key shows a picture name, true (the slot's own) or null (nothing)");
  }
}

// {"slot": [[time, picture], {"time", "picture", "offset", "rotation", "scale"}, ...], ...}
std::shared_ptr<const std::vector<SkeletonSlotTimeline>> ParseTimelines(
    const nlohmann::json& j, const SkeletonData& data, const SkeletonAnimationData& anim,
    LoadContext& ctx) {
  // ctx.field is the place an error message names. It is extended for each slot and key below, so
  // the caller's value is kept and put back at the end.
  const std::string base = ctx.field;
  if (!j.is_object()) ctx.Fail("\"slots\" of \"" + anim.name + "\" expects {\"slot\": [keys]}");
  auto out = std::make_shared<std::vector<SkeletonSlotTimeline>>();
  for (auto& [slotName, keys] : j.items()) {
    ctx.field = base + ".slots." + slotName;
    SkeletonSlotTimeline line;
    // Slot names become indices here, so the slot list must already be complete when animations
    // are parsed.
    line.slot = data.FindSlotIndex(slotName);
    if (line.slot < 0) ctx.Fail("no slot \"" + slotName + "\"");
    if (!keys.is_array() || keys.empty())
      ctx.Fail("expected a list of keys [[time, picture], ...]");
    for (size_t k = 0; k < keys.size(); ++k) {
      ctx.field = base + ".slots." + slotName + "[" + std::to_string(k) + "]";
      const nlohmann::json& kj = keys[k];
      SkeletonSlotKey key;
      if (kj.is_array()) {
        if (kj.size() != 2) ctx.Fail("a key is [time, picture]");
        LoadField(kj[0], key.time, ctx);
        ParseShown(kj[1], key, ctx);
      } else {
        Keys(kj, {"time", "picture", "offset", "rotation", "scale"}, ctx);
        if (!kj.contains("time")) ctx.Fail("a key needs a \"time\"");
        LoadField(kj["time"], key.time, ctx);
        // A key without a picture shows the slot's own one, so a key can move or turn a slot
        // without naming what it shows.
        ParseShown(kj.contains("picture") ? kj["picture"] : nlohmann::json(true), key, ctx);
        // emplace creates the optional value before loading into it. An offset, rotation or scale
        // that is left out stays unset, which CurrentPose reads as "use the slot's value"; an
        // explicit 0 is therefore different from a missing entry.
        if (kj.contains("offset")) LoadField(kj["offset"], key.offset.emplace(), ctx);
        if (kj.contains("rotation")) LoadField(kj["rotation"], key.rotation.emplace(), ctx);
        if (kj.contains("scale")) LoadField(kj["scale"], key.scale.emplace(), ctx);
      }
      // Written as a negated range so that a NaN time fails too. Both ends are allowed: with a
      // duration of 2, keys at 0 and 2 pass and 2.1 fails. anim.duration must be loaded before
      // this runs.
      if (!(key.time >= 0 && key.time <= anim.duration))
        ctx.Fail("a key's time must lie in the animation (0 to " + std::to_string(anim.duration) +
                 " s)");
      // KeyAt stops at the first key later than the wanted time, so it depends on this order.
      // Equal times are refused as well, since the earlier of the two could never be shown.
      if (!line.keys.empty() && key.time <= line.keys.back().time)
        ctx.Fail("key times must increase");
      line.keys.push_back(std::move(key));
    }
    out->push_back(std::move(line));
  }
  ctx.field = base;
  return out;
}

std::shared_ptr<SkeletonData> LoadSkeleton(const std::string& name, const std::string& file) {
  if (file.empty()) return nullptr;
  nlohmann::json doc = Loader::ReadDocument(file, kAssetFormat);
  auto t = doc.find("type");
  // A missing or non-string type becomes an empty string and so ends in WrongAssetKind, the same
  // as a document of another type.
  const std::string type = t != doc.end() && t->is_string() ? t->get<std::string>() : "";
  if (type != "SkeletonData")
    throw WrongAssetKind(file + ": holds a " + type + ", not a SkeletonData");
  // Parse accepts only the skeleton's own keys, so the two envelope keys have to go first or it
  // would reject them as unknown.
  doc.erase("format");
  doc.erase("type");
  return SkeletonData::Parse(doc, name, file);
}

// The initialiser runs during static initialisation, where the order between source files is not
// fixed, so RegisterLoader must not depend on a global that may not be constructed yet.
const bool registered = [] {
  Resources::RegisterLoader<SkeletonData>({".json"}, LoadSkeleton);
  return true;
}();

// The figure's motion at phase p (0..1 through a loop), as a scale, a turn about the feet and
// a lift, in units of the figure's height h.
struct Motion {
  vec2 scale{1, 1};
  float angle = 0;  // degrees
  vec2 lift{0};
};
// Depends only on its arguments, so the same phase gives the same pose whatever the frame rate.
// With h = 2, Jump at p = 0.5 lifts by 0.5 at scale (1, 1); at p = 0 or 1 there is no lift and the
// scale is (1.05, 0.95). Every motion ends a loop where it began, so looping shows no jump.
Motion MotionAt(SkeletonMotion m, float p, float h) {
  Motion o;
  const float s = std::sin(2 * kPi * p);
  switch (m) {
    case SkeletonMotion::None:
      break;
    case SkeletonMotion::Bob:  // a breath: up and down with a soft squash
      o.lift.y = 0.03f * h * (0.5f - 0.5f * std::cos(2 * kPi * p));
      o.scale = vec2(1 + 0.02f * s, 1 - 0.02f * s);
      break;
    case SkeletonMotion::Sway:  // side to side from the feet
      o.angle = 5 * s;
      break;
    case SkeletonMotion::Wave:  // a quick, lively rock, twice per loop
      o.angle = 9 * std::sin(4 * kPi * p);
      // The absolute value lifts the figure at both extremes of the rock and sets it down as it
      // passes upright.
      o.lift.y = 0.02f * h * std::abs(std::sin(4 * kPi * p));
      break;
    case SkeletonMotion::Jump: {  // one hop per loop, squashed at take-off and landing
      const float up = std::sin(kPi * p);
      o.lift.y = 0.25f * h * up;
      o.scale = vec2(1 + 0.05f * (1 - up), 1 - 0.05f * (1 - up));
      break;
    }
  }
  return o;
}

}  // namespace

// --- Skin ------------------------------------------------------------------------------------

void Skin::SetAttachment(const std::string& slot, const std::string& picture) {
  attachments_[slot] = picture;
}

// Null means the skin says nothing about the slot, while a pointer to an empty string means it
// names an empty picture, which hides the slot. The pointer refers into the map, so it must not be
// kept after that entry is gone.
const std::string* Skin::GetAttachment(const std::string& slot) const {
  auto it = attachments_.find(slot);
  return it == attachments_.end() ? nullptr : &it->second;
}

// Where both skins name a slot, the other one wins; slots only this skin names keep their
// pictures.
void Skin::AddSkin(const Skin& other) {
  for (auto& [slot, picture] : other.attachments_) attachments_[slot] = picture;
}

void Skin::CopySkin(const Skin& other) { AddSkin(other); }

// --- SkeletonData ----------------------------------------------------------------------------

const SkeletonSlotKey* SkeletonAnimationData::KeyAt(int slot, float t) const {
  if (!timelines) return nullptr;
  for (const SkeletonSlotTimeline& line : *timelines) {
    if (line.slot != slot) continue;
    const SkeletonSlotKey* held = nullptr;
    for (const SkeletonSlotKey& k : line.keys) {
      // The small allowance lets a key take effect when rounding leaves the time just short of it.
      if (k.time > t + 1e-6f) break;
      held = &k;
    }
    return held;
  }
  return nullptr;
}

std::shared_ptr<const Skin> SkeletonData::FindSkin(const std::string& skinName) const {
  for (auto& s : skins)
    if (s->name() == skinName) return s;
  return nullptr;
}

const SkeletonAnimationData* SkeletonData::FindAnimation(const std::string& animationName) const {
  for (auto& a : animations)
    if (a.name == animationName) return &a;
  return nullptr;
}

// Returns the first match or -1. Parse refuses duplicate names, so an index and a name stand for
// the same slot.
int SkeletonData::FindSlotIndex(const std::string& slotName) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == slotName) return static_cast<int>(i);
  return -1;
}

// The order of the sections matters: setup, skins and animations all look slots up by name, so
// slots are read first. Document order plays no part, because each section is fetched by key.
std::shared_ptr<SkeletonData> SkeletonData::Parse(const nlohmann::json& doc,
                                                  const std::string& name,
                                                  const std::string& file) {
  SkeletonFileContext ctx;
  ctx.file = file;
  ctx.objectPath = "SkeletonData";
  Keys(doc, {"size", "slots", "setup", "skins", "animations"}, ctx);
  auto data = std::make_shared<SkeletonData>();
  data->name = name;
  // Sets ctx.field even when the key is absent, so that the error for a missing "slots" still
  // names it.
  auto field = [&](const std::string& f) -> const nlohmann::json* {
    ctx.field = f;
    auto it = doc.find(f);
    return it == doc.end() ? nullptr : &*it;
  };
  if (auto* j = field("size")) LoadField(*j, data->size, ctx);

  const nlohmann::json* slots = field("slots");
  if (!slots || !slots->is_array() || slots->empty()) ctx.Fail("expected a list of slot names");
  for (size_t i = 0; i < slots->size(); ++i) {
    ctx.field = "slots[" + std::to_string(i) + "]";
    const nlohmann::json& s = (*slots)[i];
    SkeletonSlotData slot;
    if (s.is_string()) {
      slot.name = s.get<std::string>();
    } else {
      Keys(s, {"name", "offset", "rotation", "scale"}, ctx);
      if (!s.contains("name")) ctx.Fail("a slot needs a \"name\"");
      LoadField(s["name"], slot.name, ctx);
      if (s.contains("offset")) LoadField(s["offset"], slot.offset, ctx);
      if (s.contains("rotation")) LoadField(s["rotation"], slot.rotation, ctx);
      if (s.contains("scale")) LoadField(s["scale"], slot.scale, ctx);
    }
    if (slot.name.empty()) ctx.Fail("a slot needs a name");
    if (data->FindSlotIndex(slot.name) >= 0) ctx.Fail("slot \"" + slot.name + "\" is listed twice");
    data->slots.push_back(std::move(slot));
  }

  // Shared by setup and skins: checks the names, then hands each slot index and picture to put. An
  // empty picture name is allowed here and means the slot draws nothing.
  auto pictures = [&](const nlohmann::json& j, const std::function<void(int, std::string)>& put) {
    if (!j.is_object()) ctx.Fail("expected {\"slot\": \"picture\", ...}");
    for (auto& [slot, v] : j.items()) {
      int index = data->FindSlotIndex(slot);
      if (index < 0) ctx.Fail("no slot \"" + slot + "\"");
      if (!v.is_string()) ctx.Fail("the picture of slot \"" + slot + "\" must be a name");
      put(index, v.get<std::string>());
    }
  };
  if (auto* j = field("setup"))
    pictures(*j, [&](int index, std::string p) { data->slots[index].picture = std::move(p); });

  if (auto* j = field("skins")) {
    if (!j->is_array()) ctx.Fail("expected a list of skins");
    for (size_t i = 0; i < j->size(); ++i) {
      ctx.field = "skins[" + std::to_string(i) + "]";
      const nlohmann::json& s = (*j)[i];
      Keys(s, {"name", "attachments"}, ctx);
      if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
        ctx.Fail("a skin needs a \"name\"");
      auto skin = std::make_shared<Skin>(s["name"].get<std::string>());
      if (data->FindSkin(skin->name())) ctx.Fail("skin \"" + skin->name() + "\" is listed twice");
      if (s.contains("attachments"))
        pictures(s["attachments"], [&](int index, std::string p) {
          skin->SetAttachment(data->slots[index].name, p);
        });
      data->skins.push_back(std::move(skin));
    }
  }

  if (auto* j = field("animations")) {
    if (!j->is_array()) ctx.Fail("expected a list of animations");
    for (size_t i = 0; i < j->size(); ++i) {
      ctx.field = "animations[" + std::to_string(i) + "]";
      const nlohmann::json& a = (*j)[i];
      Keys(a, {"name", "duration", "motion", "slots"}, ctx);
      SkeletonAnimationData anim;
      if (!a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty())
        ctx.Fail("an animation needs a \"name\"");
      anim.name = a["name"].get<std::string>();
      if (!a.contains("duration")) ctx.Fail("animation \"" + anim.name + "\" needs a \"duration\"");
      LoadField(a["duration"], anim.duration, ctx);
      // Zero is allowed and gives a still pose: the phase stays 0 and keys can only lie at time 0.
      // The negated test also catches NaN.
      if (!(anim.duration >= 0) || !std::isfinite(anim.duration))
        ctx.Fail("the duration of \"" + anim.name + "\" must be 0 or more seconds");
      if (a.contains("motion")) anim.motion = ParseMotion(a["motion"], ctx);
      // Must follow the name and duration, which ParseTimelines uses for its messages and its
      // range check.
      if (a.contains("slots")) anim.timelines = ParseTimelines(a["slots"], *data, anim, ctx);
      if (data->FindAnimation(anim.name))
        ctx.Fail("animation \"" + anim.name + "\" is listed twice");
      data->animations.push_back(std::move(anim));
    }
  }
  return data;
}

// --- Skeleton --------------------------------------------------------------------------------

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  for (auto& s : data_->slots) pictures_.push_back(s.picture);
}

// Only slots the skin names change. Going from a skin that sets "hat" to one that doesn't leaves
// the old hat on until SetSlotsToSetupPose is called. A null skin also leaves the pictures alone.
void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) {
  skin_ = std::move(skin);
  if (!skin_) return;
  for (size_t i = 0; i < data_->slots.size(); ++i)
    if (const std::string* p = skin_->GetAttachment(data_->slots[i].name)) pictures_[i] = *p;
}

bool Skeleton::SetSkin(const std::string& skinName) {
  auto s = data_->FindSkin(skinName);
  if (!s) {
    Log::Error("Skeleton.SetSkin: " + data_->name + " has no skin \"" + skinName + "\"");
    return false;
  }
  SetSkin(std::move(s));
  return true;
}

// Rebuilds every slot from the current skin, falling back to the setup picture where the skin has
// none, so nothing from an earlier skin remains.
void Skeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < data_->slots.size(); ++i) {
    const std::string* p = skin_ ? skin_->GetAttachment(data_->slots[i].name) : nullptr;
    pictures_[i] = p ? *p : data_->slots[i].picture;
  }
}

const std::string* Skeleton::SlotPicture(const std::string& slotName) const {
  int i = data_->FindSlotIndex(slotName);
  return i < 0 ? nullptr : &pictures_[i];
}

// --- Track events ----------------------------------------------------------------------------

int TrackEntryEvent::Add(TrackEntryHandler h) {
  handlers_.emplace_back(++last_, std::move(h));
  return last_;
}

void TrackEntryEvent::Remove(int token) {
  std::erase_if(handlers_, [token](const auto& p) { return p.first == token; });
}

// Handlers added during a round wait for the next one, because the loop runs over the copy; the
// lookup in the live list skips those removed meanwhile.
void TrackEntryEvent::Invoke(TrackEntry* entry) const {
  auto copy = handlers_;  // a handler may add or remove handlers
  for (auto& [token, h] : copy) {
    if (std::none_of(handlers_.begin(), handlers_.end(),
                     [t = token](const auto& p) { return p.first == t; }))
      continue;  // removed by an earlier handler of this round
    GuardedDescribed([&] { return "Complete handler of \"" + entry->animationName() + "\""; },
                     [&] { h(entry); });
  }
}

// --- AnimationState --------------------------------------------------------------------------

float TrackEntry::animationTime() const {
  const float d = animation_.duration;
  if (d <= 0) return 0;
  return loop ? std::fmod(trackTime_, d) : std::min(trackTime_, d);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

// Expects a track number that is not negative, which Make has checked by then. Growing the list
// can move its elements, so a Track reference must not be held across another call.
AnimationState::Track& AnimationState::At(int track) {
  if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
  return tracks_[track];
}

std::shared_ptr<TrackEntry> AnimationState::Make(int track, const std::string& name, bool loop) {
  if (track < 0) {
    Log::Error("AnimationState: track " + std::to_string(track) + " is not a track");
    return nullptr;
  }
  const SkeletonAnimationData* a = data_->FindAnimation(name);
  if (!a) {
    Log::Error("AnimationState: " + data_->name + " has no animation \"" + name + "\"");
    return nullptr;
  }
  auto e = std::make_shared<TrackEntry>();
  // The entry keeps its own copy of the animation, while the timelines are shared through their
  // pointer, so the copy does not duplicate the keys.
  e->animation_ = *a;
  e->track_ = track;
  e->loop = loop;
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& name,
                                                         bool loop) {
  // Made before the track is touched, so an unknown name leaves whatever was playing and queued
  // there.
  auto e = Make(track, name, loop);
  if (!e) return nullptr;
  Track& t = At(track);
  t.queue.clear();
  t.current = e;
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, const std::string& name,
                                                         bool loop, float delay) {
  auto e = Make(track, name, loop);
  if (!e) return nullptr;
  Track& t = At(track);
  const std::shared_ptr<TrackEntry>& last = t.queue.empty() ? t.current : t.queue.back();
  // With nothing to wait for, the entry becomes current at once and counts its own delay down in
  // Update. A negative delay has no previous end to refer to and becomes 0.
  if (!last) {
    e->delay_ = std::max(delay, 0.0f);
    t.current = e;
    return e;
  }
  // Zero or less means relative to the end of the previous entry. If that one loops with duration
  // 2 and is at 5, its current loop ends at 2 * (1 + 2) = 6, so a delay of -0.5 becomes 5.5. A
  // non-looping entry already past its end gives its present track time, so the new one starts at
  // the next Update.
  if (delay <= 0) {
    const float d = last->animation_.duration;
    if (d > 0)
      delay +=
          last->loop ? d * (1 + std::floor(last->trackTime_ / d)) : std::max(d, last->trackTime_);
    else
      delay = last->trackTime_;
  }
  e->delay_ = delay;  // counted on the previous entry's track time
  t.queue.push_back(e);
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track].current;
}

void AnimationState::ClearTrack(int track) {
  if (track >= 0 && track < static_cast<int>(tracks_.size())) tracks_[track] = Track{};
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::Update(float dt) {
  std::vector<std::shared_ptr<TrackEntry>> completed;
  for (Track& t : tracks_) {
    std::shared_ptr<TrackEntry> e = t.current;
    if (!e) continue;
    // The delay below is counted in this scaled time too, so slowing an entry also lengthens its
    // wait.
    float step = dt * timeScale * e->timeScale;
    if (e->delay_ > 0) {  // an entry added to an empty track waits its delay first
      e->delay_ -= step;
      if (e->delay_ > 0) continue;
      // The part of the step beyond the delay still plays: with 0.3 left and a step of 0.5, the
      // entry starts at 0.2.
      step = -e->delay_;
      e->delay_ = 0;
    }
    const float before = e->trackTime_;
    e->trackTime_ += step;
    const float d = e->animation_.duration;
    bool done;
    // A loop completes when the step crosses a multiple of the duration: with duration 1, going
    // from 0.9 to 1.1 does. A step across several loops still counts as one completion. A single
    // run completes once, although its track time keeps growing while it holds the last pose.
    if (e->loop)
      done = d <= 0 || std::floor(e->trackTime_ / d) > std::floor(before / d);
    else
      done = e->completions_ == 0 && e->trackTime_ >= d;
    if (done) {
      ++e->completions_;
      // The shared pointer keeps the entry alive for its handlers even if it is replaced just
      // below or by an earlier handler.
      completed.push_back(e);
    }
    // The next queued entry starts once the current one's track time reaches its delay.
    if (!t.queue.empty() && e->trackTime_ >= t.queue.front()->delay_) {
      std::shared_ptr<TrackEntry> next = t.queue.front();
      t.queue.erase(t.queue.begin());
      // Carries the overshoot over so that no time is lost: if the previous entry is at 1.1 and
      // the delay was 1.0, the next one starts at 0.1.
      next->trackTime_ = e->trackTime_ - next->delay_;
      next->delay_ = 0;
      t.current = next;
    }
  }
  // Raised after every track moved, so handlers may set animations freely.
  for (auto& e : completed) {
    e->Complete.Invoke(e.get());
    Complete.Invoke(e.get());
  }
}

// --- SkeletonInstance ------------------------------------------------------------------------

bool SkeletonInstance::Initialize(std::shared_ptr<const SkeletonData> data,
                                  const std::string& initialSkin, const std::string& animation,
                                  bool loop, const std::string& owner) {
  // Also runs when data is null, so a failed call leaves the instance empty, not with its old
  // skeleton. Pointers to the previous skeleton or state are invalid from here on.
  Clear();
  if (!data) {
    Log::Error(owner + ": no skeletonDataAsset; the skeleton stays empty");
    return false;
  }
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<AnimationState>(data);
  // An unknown skin or animation is logged but does not fail the call: the skeleton then shows its
  // setup pictures or stands still.
  if (!initialSkin.empty() && skeleton_->SetSkin(initialSkin)) skeleton_->SetSlotsToSetupPose();
  if (!animation.empty()) state_->SetAnimation(0, animation, loop);
  return true;
}

void SkeletonInstance::Clear() {
  skeleton_.reset();
  state_.reset();
  // Forgets failed lookups as well, so a picture that was missing is tried again after the next
  // Initialize.
  sprites_.clear();
}

void SkeletonInstance::Update(float dt) {
  if (state_) state_->Update(dt);
}

std::vector<SkeletonPart> SkeletonInstance::CurrentPose() const {
  std::vector<SkeletonPart> out;
  // The skeleton and the state are set and cleared together, so this one test covers the use of
  // state_ below.
  if (!skeleton_) return out;
  const SkeletonData& data = *skeleton_->data();
  // What plays, highest track first: the motion comes from the first, a slot's key from the
  // first that keys it.
  std::vector<const TrackEntry*> playing;
  for (int i = state_->trackCount() - 1; i >= 0; --i) {
    auto e = state_->GetCurrent(i);
    // Entries still waiting out their delay are left out, so lower tracks show through until they
    // start. The raw pointers stay valid because the tracks own the entries and nothing here
    // changes them.
    if (e && e->delay() <= 0) playing.push_back(e.get());
  }
  Motion m;
  if (!playing.empty()) {
    const TrackEntry& top = *playing.front();
    const float d = top.animation().duration;
    // The top entry decides even when its motion is None, which holds the figure still over a
    // moving lower track. Dividing by the duration gives the phase; a zero duration uses 0 to
    // avoid the division.
    m = MotionAt(top.animation().motion, d > 0 ? top.animationTime() / d : 0, data.size.y);
  }
  const float rad = m.angle * kPi / 180;
  const float c = std::cos(rad), s = std::sin(rad);
  const bool canLoad = Resources::HasLoader(typeid(Sprite));
  for (size_t i = 0; i < data.slots.size(); ++i) {
    const SkeletonSlotKey* key = nullptr;
    for (const TrackEntry* e : playing)
      if ((key = e->animation().KeyAt(static_cast<int>(i), e->animationTime()))) break;
    // A key that shows nothing hides the slot even if a lower track has a key with a picture,
    // since the search stopped at the higher one.
    if (key && key->show == SkeletonSlotKey::Show::Nothing) continue;
    const std::string& picture = key && key->show == SkeletonSlotKey::Show::Picture
                                     ? key->picture
                                     : skeleton_->SlotPicture(static_cast<int>(i));
    if (picture.empty()) continue;
    const SkeletonSlotData& slot = data.slots[i];
    // A key's values replace the slot's; they are not added to them. Each falls back on its own,
    // so a key may change only the rotation.
    const vec2 offset = key && key->offset ? *key->offset : slot.offset;
    const float rotation = key && key->rotation ? *key->rotation : slot.rotation;
    const float scale = key && key->scale ? *key->scale : slot.scale;
    SkeletonPart part;
    part.slot = slot.name;
    part.picture = picture;
    if (canLoad) {
      auto it = sprites_.find(picture);
      if (it == sprites_.end())  // a missing picture is reported once, then drawn as nothing
        it = sprites_.emplace(picture, Resources::Load<Sprite>(picture)).first;
      part.sprite = it->second;
    }
    // Scale, then turn, then lift, so the figure squashes and rocks about its origin and the lift
    // stays vertical. With Sway at its peak of 5 degrees, an offset of (0, 100) becomes about
    // (-8.7, 99.6).
    const vec2 o = offset * m.scale;
    part.offset = vec2(c * o.x - s * o.y, s * o.x + c * o.y) + m.lift;
    part.rotation = rotation + m.angle;
    part.scale = vec2(scale) * m.scale;
    out.push_back(std::move(part));
  }
  return out;
}

// --- SkeletonAnimation -----------------------------------------------------------------------

void SkeletonAnimation::Initialize(bool overwrite) {
  if (instance_.valid() && !overwrite) return;
  // Set even if the attempt fails, so the accessors do not try again and log the same error on
  // every call. An explicit Initialize(false) still retries, because the instance is not valid.
  tried_ = true;
  instance_.Initialize(skeletonDataAsset, initialSkinName, animationName, loop, DebugName());
}

// Lets another component use the state before this one's Awake has run. Returns null if there was
// no data to build from.
AnimationState* SkeletonAnimation::state() {
  if (!tried_) Initialize(false);
  return instance_.state();
}

Skeleton* SkeletonAnimation::skeleton() {
  if (!tried_) Initialize(false);
  return instance_.skeleton();
}

void SkeletonAnimation::Awake() {
  if (!tried_) Initialize(false);
}

// Three scales multiply: this one, the state's and the entry's. At 0.5, 2 and 1 the animation runs
// at normal speed.
void SkeletonAnimation::Update() { instance_.Update(Time::deltaTime * timeScale); }

ENGINE_COMPONENT(SkeletonAnimation, skeletonDataAsset, initialSkinName, animationName, loop,
                 timeScale, sortingLayerName, sortingOrder);

}  // namespace engine
