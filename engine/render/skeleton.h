// The 2D skeletal-animation stand-in: a character is a base picture plus the pictures of its
// skin, one per slot, moved by a light procedural motion per animation. What the game relies
// on is exact: animation names and durations, tracks and queues, complete events, skins found,
// combined and set, slots reset to the setup pose. File format: docs/engine_audio_particles_
// skeletons.md.
//
//   SkeletonData       the asset ("Character/panda_skeleton": slots, base pictures, skins,
//                      animations)
//   Skin               pictures by slot; AddSkin combines skins
//   Skeleton           the live figure: its skin and what each slot shows
//   AnimationState     tracks of TrackEntry, SetAnimation / AddAnimation, Complete events
//   SkeletonInstance   the three together, shared by SkeletonAnimation and SkeletonGraphic
//   SkeletonAnimation  the world component (SkeletonGraphic, the UI one, is in
//                      skeleton_graphic.h)
#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite.h"

namespace engine {

enum class SkeletonMotion { None, Bob, Sway, Wave, Jump };
ENGINE_ENUM(SkeletonMotion, None, Bob, Sway, Wave, Jump);

// A key of a slot in an animation: from its time on (until the next key) the slot shows a
// picture, its own picture (skin, else base), or nothing; offset, rotation and scale replace
// the slot's own while the key holds, when given. Keys step, they don't blend.
struct SkeletonSlotKey {
  enum class Show { Picture, Own, Nothing };
  float time = 0;  // seconds into the animation
  Show show = Show::Own;
  std::string picture;  // Show::Picture
  std::optional<vec2> offset;
  std::optional<float> rotation;  // degrees
  std::optional<float> scale;
};

struct SkeletonSlotTimeline {
  int slot = 0;                       // index into SkeletonData::slots
  std::vector<SkeletonSlotKey> keys;  // by time, strictly increasing
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;  // seconds
  SkeletonMotion motion = SkeletonMotion::None;
  // Keyed slots (shared: every entry playing the animation copies this record).
  std::shared_ptr<const std::vector<SkeletonSlotTimeline>> timelines;

  // The key of that slot holding at time t (seconds into the animation); null when the
  // animation does not key the slot or t is before its first key.
  const SkeletonSlotKey* KeyAt(int slot, float t) const;
};

struct SkeletonSlotData {
  std::string name;
  vec2 offset{0};      // from the skeleton's origin (its feet), in skeleton units
  float rotation = 0;  // degrees
  float scale = 1;
  std::string picture;  // the base picture ("" for none)
};

class Skin {
 public:
  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void SetAttachment(const std::string& slot, const std::string& picture);
  const std::string* GetAttachment(const std::string& slot) const;  // null when it has none
  void AddSkin(const Skin& other);   // other's pictures join, replacing those of the same slot
  void CopySkin(const Skin& other);  // the same (pictures are names: nothing to copy deeply)
  void Clear() { attachments_.clear(); }
  const std::map<std::string, std::string>& attachments() const { return attachments_; }

 private:
  std::string name_;
  std::map<std::string, std::string> attachments_;  // slot -> picture
};

class SkeletonData {
 public:
  std::string name;  // the resource path it was loaded by
  vec2 size{1, 1};   // the figure's box in skeleton units (the UI fits it into its rect)
  std::vector<SkeletonSlotData> slots;  // draw order, back to front
  std::vector<std::shared_ptr<const Skin>> skins;
  std::vector<SkeletonAnimationData> animations;

  std::shared_ptr<const Skin> FindSkin(const std::string& skinName) const;  // null: none
  const SkeletonAnimationData* FindAnimation(const std::string& animationName) const;
  int FindSlotIndex(const std::string& slotName) const;  // -1: none

  // Reads {"size", "slots", "setup", "skins", "animations"} (the data asset's fields);
  // throws LoadError naming file and field.
  static std::shared_ptr<SkeletonData> Parse(const nlohmann::json& doc, const std::string& name,
                                             const std::string& file);
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  const SkeletonData* data() const { return data_.get(); }
  const std::shared_ptr<const Skin>& skin() const { return skin_; }

  std::shared_ptr<const Skin> FindSkin(const std::string& name) const {
    return data_->FindSkin(name);
  }
  // The slots the new skin has pictures for show them; the others keep what they show until
  // SetSlotsToSetupPose.
  void SetSkin(std::shared_ptr<const Skin> skin);
  bool SetSkin(const std::string& skinName);  // false, with one logged error, when unknown
  // Every slot shows its skin's picture, or else its base picture.
  void SetSlotsToSetupPose();

  const std::string& SlotPicture(int slot) const { return pictures_.at(slot); }
  const std::string* SlotPicture(const std::string& slotName) const;  // null: no such slot

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::shared_ptr<const Skin> skin_;
  std::vector<std::string> pictures_;  // by slot index
};

class TrackEntry;
using TrackEntryHandler = std::function<void(TrackEntry* entry)>;

// Handlers of a track event. Adding returns a token for removal (a std::function cannot be
// compared); each handler runs guarded, and removing one while they run is safe.
class TrackEntryEvent {
 public:
  int Add(TrackEntryHandler h);
  void Remove(int token);
  int operator+=(TrackEntryHandler h) { return Add(std::move(h)); }
  void operator-=(int token) { Remove(token); }
  size_t size() const { return handlers_.size(); }
  void Invoke(TrackEntry* entry) const;

 private:
  std::vector<std::pair<int, TrackEntryHandler>> handlers_;
  int last_ = 0;
};

class TrackEntry {
 public:
  bool loop = false;
  float timeScale = 1;
  TrackEntryEvent Complete;  // this entry's loop ends (before the state's Complete)

  const SkeletonAnimationData& animation() const { return animation_; }
  const std::string& animationName() const { return animation_.name; }
  int trackIndex() const { return track_; }
  float delay() const { return delay_; }                // seconds still to wait before it starts
  float trackTime() const { return trackTime_; }        // seconds since it started
  float animationTime() const;                          // seconds into the current loop
  bool isComplete() const { return completions_ > 0; }  // ended a loop (or its only run)

 private:
  friend class AnimationState;
  SkeletonAnimationData animation_;
  int track_ = 0;
  float delay_ = 0;
  float trackTime_ = 0;
  int completions_ = 0;
};

class AnimationState {
 public:
  float timeScale = 1;
  TrackEntryEvent Complete;  // any entry's loop ends, with that entry (its animation's name)

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Plays at once on track, replacing what plays and what is queued there; null, with one
  // logged error, for an unknown name.
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  // Queues after the track's last entry: delay <= 0 starts it when that one ends (its current
  // loop, when looping) plus delay; delay > 0 counts from that one's start. An empty track
  // starts it after delay.
  std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop,
                                           float delay);
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  // Advances every track by dt (seconds, already scaled by the caller) and then raises the
  // Complete events of this step, track by track.
  void Update(float dt);

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<std::shared_ptr<TrackEntry>> queue;
  };
  std::shared_ptr<TrackEntry> Make(int track, const std::string& name, bool loop);
  Track& At(int track);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
};

// One picture of the figure as the renderer draws it, in the skeleton's own space (origin at
// the feet, y up, skeleton units): world skeletons map 1 unit to 1 world unit before their
// transform; UI skeletons fit data.size into their rect.
struct SkeletonPart {
  std::string slot;
  std::string picture;  // catalogue name ("emoji:🐼")
  SpriteRef sprite;     // the picture from Resources, when a sprite loader is registered
  vec2 offset{0};
  float rotation = 0;  // degrees
  vec2 scale{1, 1};
};

class SkeletonInstance {
 public:
  // A fresh skeleton and state from data (initialSkin set when not empty, animation started
  // on track 0 when not empty); false, with one logged error naming owner, without data.
  bool Initialize(std::shared_ptr<const SkeletonData> data, const std::string& initialSkin,
                  const std::string& animation, bool loop, const std::string& owner);
  void Clear();
  bool valid() const { return skeleton_ != nullptr; }
  Skeleton* skeleton() const { return skeleton_.get(); }
  AnimationState* state() const { return state_.get(); }

  void Update(float dt);
  // What each slot shows now (slots showing nothing are left out), back to front: a slot
  // keyed by a playing animation shows that key (the highest track keying it wins), else the
  // skeleton's picture; all moved by the motion of the animation on the highest busy track.
  std::vector<SkeletonPart> CurrentPose() const;

 private:
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  mutable std::map<std::string, SpriteRef> sprites_;
};

class SkeletonAnimation : public Behaviour {
 public:
  std::shared_ptr<const SkeletonData> skeletonDataAsset;
  std::string initialSkinName;
  std::string animationName;  // started on track 0 when the skeleton is made
  bool loop = false;
  float timeScale = 1;
  std::string sortingLayerName = "Default";  // drawn among sprites like a sprite renderer
  int sortingOrder = 0;

  // Makes the skeleton and its state from the fields; a valid one is kept unless overwrite.
  void Initialize(bool overwrite = false);
  bool valid() const { return instance_.valid(); }
  // Initialised on first use; null without data.
  AnimationState* state();
  Skeleton* skeleton();
  std::vector<SkeletonPart> CurrentPose() const { return instance_.CurrentPose(); }
  const SkeletonInstance& instance() const { return instance_; }

  void Awake() override;
  void Update() override;  // scaled time × timeScale

 private:
  SkeletonInstance instance_;
  bool tried_ = false;  // Initialize ran (a missing asset is reported once)
};

}  // namespace engine
