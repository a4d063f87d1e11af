/*
 * Plays music, clicks and chore sounds on a fixed set of voices. A static call finds the live
 * instance, checks the player's switch, looks its id up in a clip table and puts the clip on the
 * voice for that kind of sound. Until f_Init has registered an instance, these calls return
 * without effect. Music works differently: the track id is stored at once, and a named routine
 * fades down, changes the clip and fades up again.
 */
#include "house/c_saund_mananger.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/click_sound.h"
#include "foundation/player_data.h"

using engine::AudioClip;
using engine::AudioSource;

engine::Ref<C_SaundMananger> C_SaundMananger::mc_this;
ENGINE_STATIC_RESET(C_SaundMananger, { C_SaundMananger::mc_this.Reset(); });

namespace {

using Table = std::vector<std::shared_ptr<const AudioClip>>;

// The clip of a table slot, or null for an id outside the table (None is 255) or an empty slot.
const AudioClip* ClipAt(const Table& table, int id) {
  if (id < 0 || id >= static_cast<int>(table.size())) return nullptr;
  return table[id].get();
}

// Keeps one slot per path, so a missing clip does not shift the ids after it: with path 1 absent,
// path 2 still lands in slot 2.
Table LoadTable(const std::vector<std::string>& paths) {
  Table t;
  t.reserve(paths.size());
  for (const std::string& p : paths) {
    // The engine stands a silent clip in for a missing file; an empty slot says it better.
    if (engine::Resources::Resolve(p, {".wav"}).empty()) {
      engine::Log::Warning("[C_SaundMananger] no clip " + p);
      t.push_back(nullptr);
    } else {
      t.push_back(engine::Resources::Load<AudioClip>(p));
    }
  }
  return t;
}

C_SaundMananger* Live() { return C_SaundMananger::mc_this.get(); }

// Does nothing for a missing voice, an id outside the table or an empty slot, and in those cases
// whatever the voice was playing goes on. Otherwise the voice's clip is replaced, so a sound still
// running on it is lost.
void PlayOn(AudioSource* voice, const Table& table, int id, float volume) {
  if (!voice) return;
  const AudioClip* c = ClipAt(table, id);
  if (!c) return;
  voice->clip = table[id];
  voice->SetVolume(volume);
  voice->Play();
}

bool Playing(const engine::Ref<AudioSource>& v) { return v && v->isPlaying(); }

}  // namespace

const std::vector<std::string>& C_SaundMananger::BgPaths() {
  static const std::vector<std::string> p = {"Saund/BG/Meny", "Saund/BG/Kitchen", "Saund/BG/Room",
                                             "Saund/BG/Cabinet"};
  return p;
}

// The position in the list is the id, so 2 plays ButtonPlay. The list is built on the first call
// and then returned by reference.
const std::vector<std::string>& C_SaundMananger::ClickPaths() {
  static const std::vector<std::string> p = {"Saund/Ogg/sx_star", "Saund/Ogg/sx_gift",
                                             "Saund/Meny/ButtonPlay"};
  return p;
}

// Ids index this list directly, so an entry may be added at the end but not inserted or reordered
// without changing SoundDefine too. Counting from 0, Krane is 3, KraneСlose is 21 and sx_bowl is
// 25. The odd letter in entry 21 is part of the path and has to match the resource's name.
const std::vector<std::string>& C_SaundMananger::LevelsClickPaths() {
  static const std::vector<std::string> p = {
      "Saund/Kitchen/Dishes/Wisp",
      "Saund/Kitchen/Dishes/SoapingDone",
      "Saund/Kitchen/Dishes/DishesClear",
      "Saund/Kitchen/Dishes/Krane",
      "Saund/Kitchen/Dishes/DishesDone",
      "Saund/OtherSaund/LevelDone",
      "Saund/OtherSaund/TakeItems",
      "Saund/OtherSaund/Magic_7",
      "Saund/Kitchen/Dishes/Dishes_1/Take",
      "Saund/Kitchen/Dishes/Dishes_1/Drop",
      "Saund/Kitchen/Stove/Pots",
      "Saund/Kitchen/Fridge/Take",
      "Saund/Kitchen/Fridge/Drop",
      "Saund/Room/TV/Saund",
      "Saund/OtherSaund/WrongItem",
      "Saund/Room/Shoes/Drop",
      "Saund/OtherSaund/ReturnItem",
      "Saund/Cabinet/Trash/DropTrash",
      "Saund/Bedroom/Bed/Blanket",
      "Saund/Loft/Stairs/Nail",
      "Saund/Loft/Table/OpenCap",
      "Saund/Kitchen/Dishes/KraneСlose",  // Cyrillic "С"
      "Saund/Kitchen/Dishes/Dishes_1/DropSpoon",
      "Saund/OtherSaund/Move",
      "Saund/Loft/Table/CloseCap",
      "Saund/Ogg/sx_bowl",
      "Saund/Ogg/sx_dish",
      "Saund/Ogg/sx_spoon",
      "Saund/Ogg/sx_bottle",
      "Saund/Ogg/sx_boiler",
      "Saund/Ogg/sx_food",
      "Saund/Ogg/sx_egg",
      "Saund/Ogg/sx_can",
      "Saund/Ogg/sx_cd",
      "Saund/Ogg/sx_turnon",
      "Saund/Ogg/sx_teddy",
      "Saund/Ogg/sx_rubber",
      "Saund/Ogg/sx_toy",
      "Saund/Ogg/sx_cantrash",
      "Saund/Ogg/sx_foodtrash",
      "Saund/Ogg/sx_papertrash",
      "Saund/Ogg/sx_book",
      "Saund/Ogg/sx_pen",
      "Saund/Ogg/sx_ruler",
      "Saund/Ogg/sx_picture",
      "Saund/Ogg/sx_clothe",
      "Saund/Ogg/sx_pillow",
      "Saund/Ogg/sx_dust",
      "Saund/Ogg/sx_wood",
      "Saund/Ogg/sx_nail",
      "Saund/Ogg/sx_plastic",
      "Saund/Ogg/sx_bucket",
      "Saund/Ogg/sx_cup",
      "Saund/Ogg/sx_soap",
      "Saund/Ogg/sx_block",
      "Saund/Ogg/sx_metal",
      "Saund/Ogg/sx_plant",
      "Saund/Ogg/sx_watering",
      "Saund/Ogg/sx_grow",
      "Saund/Ogg/sx_harvest",
      "Saund/Ogg/sx_rubbertoy",
      "Saund/Ogg/sx_plasticbottle",
      "Saund/Ogg/sx_paperbag",
      "Saund/Ogg/sx_chair",
      "Saund/Ogg/sx_trashbottle",
  };
  return p;
}

// Two paths to a row, numbered across and then down: Soaping is 0, Water 1, Rub 2, and Bird 10.
// The house's opening slide plays 10 by number, so moving Bird changes what is heard there.
const std::vector<std::string>& C_SaundMananger::LevelsLongPaths() {
  static const std::vector<std::string> p = {
      "Saund/Kitchen/Dishes/Soaping",  "Saund/Kitchen/Dishes/Water",
      "Saund/Kitchen/Table/Rub",       "Saund/Room/Window/Reg",
      "Saund/Room/Window/Washing",     "Saund/Bedroom/Floor/Vacuum",
      "Saund/Loft/Cleaning/ClearDusd", "Saund/Loft/Cleaning/ClearFlor",
      "Saund/Loft/Stairs/Hammer",      "Saund/Loft/Stairs/Screwdriver",
      "Saund/OtherSaund/Bird",         "Saund/Ogg/sx_washing",
      "Saund/Ogg/sx_watering",
  };
  return p;
}

// Takes the switch's current state, so that a player who starts with sound off is not seen by
// Update as having just turned it off.
void C_SaundMananger::Awake() { soundOn_ = PlayerData::Sound(); }

void C_SaundMananger::OnDestroy() {
  // Only the registered instance clears the reference; a duplicate being destroyed leaves the live
  // one in place.
  if (mc_this.get() == this) mc_this.Reset();
}

void C_SaundMananger::f_Init() {
  if (!mc_this) mc_this = this;
  m_bgClip = LoadTable(BgPaths());
  m_clickClip = LoadTable(ClickPaths());
  m_levelsClickClip = LoadTable(LevelsClickPaths());
  m_levelsLongClip = LoadTable(LevelsLongPaths());
  // The callback holds no instance. It goes through the static call, which looks up the live one
  // each time and does nothing if there is none.
  ClickSound::Register([](int id) { C_SaundMananger::f_ClickSaund(id); });
  soundOn_ = PlayerData::Sound();
  // Comes after the tables are loaded, because the music routine reads m_bgClip and would find no
  // track in an empty table.
  f_BGSaund(0);
}

void C_SaundMananger::Update() {
  bool on = PlayerData::Sound();
  // Acts only on the change from on to off. Later frames with sound off skip it, and switching
  // sound on again does not resume what was stopped.
  if (soundOn_ && !on) StopChoreVoices();
  soundOn_ = on;
}

// Leaves out the music and UI click voices: music has its own switch and StopMusic.
void C_SaundMananger::StopChoreVoices() {
  for (auto* v : {mh_LevelsSaundClick_0.get(), mh_LevelsSaundClick_1.get(),
                  mh_LevelsSaundLong_0.get(), keepInLevelFromActive.get()})
    if (v) v->Stop();
}

void C_SaundMananger::f_SaundLevelClick(int id, float vol) {
  C_SaundMananger* m = Live();
  if (!m || !PlayerData::Sound()) return;
  // Two voices let two one-shots overlap. If the first is busy the second is taken even when it is
  // busy as well, so a third sound started while both play cuts off the second one, not the first.
  AudioSource* voice = Playing(m->mh_LevelsSaundClick_0) ? m->mh_LevelsSaundClick_1.get()
                                                         : m->mh_LevelsSaundClick_0.get();
  PlayOn(voice, m->m_levelsClickClip, id, vol);
}

void C_SaundMananger::f_ClickSaund(int id) {
  C_SaundMananger* m = Live();
  if (!m || !PlayerData::Sound()) return;
  // Passes the voice's own volume back in, so clicks keep the level set on the source.
  PlayOn(m->mh_clickSaund.get(), m->m_clickClip, id,
         m->mh_clickSaund ? m->mh_clickSaund->volume() : 1);
}

void C_SaundMananger::KeepInLevelFromActive(int id) {
  C_SaundMananger* m = Live();
  // A request made while this voice is busy is dropped, not queued. The long variant shares the
  // voice, so either kind blocks the other until the sound ends or DisKeepInLevelFromActive stops
  // it.
  if (!m || !PlayerData::Sound() || Playing(m->keepInLevelFromActive)) return;
  AudioSource* v = m->keepInLevelFromActive.get();
  PlayOn(v, m->m_levelsClickClip, id, v ? v->volume() : 1);
}

void C_SaundMananger::KeepLongInLevelFromActive(int id) {
  C_SaundMananger* m = Live();
  if (!m || !PlayerData::Sound() || Playing(m->keepInLevelFromActive)) return;
  AudioSource* v = m->keepInLevelFromActive.get();
  PlayOn(v, m->m_levelsLongClip, id, v ? v->volume() : 1);
}

void C_SaundMananger::DisKeepInLevelFromActive() {
  C_SaundMananger* m = Live();
  if (m && m->keepInLevelFromActive) m->keepInLevelFromActive->Stop();
}

bool C_SaundMananger::f_SaundLevelLong(int id, float volume) {
  C_SaundMananger* m = Live();
  if (!m || !PlayerData::Sound() || !m->mh_LevelsSaundLong_0) return false;
  // Refuses when the voice is busy, so the result tells who started the sound. If one caller
  // starts id 0 and another then asks for id 1, the second gets false, id 0 plays on, and the
  // second caller must not stop it.
  if (m->mh_LevelsSaundLong_0->isPlaying() || !ClipAt(m->m_levelsLongClip, id)) return false;
  PlayOn(m->mh_LevelsSaundLong_0.get(), m->m_levelsLongClip, id, volume);
  return m->mh_LevelsSaundLong_0->isPlaying();
}

// Stops the work sound whoever started it; callers have to keep to the result of f_SaundLevelLong
// themselves.
void C_SaundMananger::f_SaundLongDone() {
  C_SaundMananger* m = Live();
  if (m && Playing(m->mh_LevelsSaundLong_0)) m->mh_LevelsSaundLong_0->Stop();
}

void C_SaundMananger::f_SaundClickDone() {
  C_SaundMananger* m = Live();
  if (!m) return;
  if (m->mh_LevelsSaundClick_0) m->mh_LevelsSaundClick_0->Stop();
  if (m->mh_LevelsSaundClick_1) m->mh_LevelsSaundClick_1->Stop();
}

void C_SaundMananger::f_BGSaund(int id) {
  C_SaundMananger* m = Live();
  if (!m) return;
  // Stored even when music is off, so RestartMusic can later start the track that belongs to the
  // current place.
  m->_idBgSaund = id;
  if (PlayerData::Music()) m->StartRoutine("IEReloadedSaund", m->IEReloadedSaund());
}

void C_SaundMananger::RestartMusic() {
  C_SaundMananger* m = Live();
  if (m && PlayerData::Music()) m->StartRoutine("IEReloadedSaund", m->IEReloadedSaund());
}

// A cross-fade under way would start the track again after the switch: it goes too.
void C_SaundMananger::StopMusic() {
  C_SaundMananger* m = Live();
  if (!m) return;
  m->StopRoutine("IEReloadedSaund");
  if (m->mh_bgSaund) m->mh_bgSaund->Stop();
}

// Down to 0.3, the switch, back up to 1: about 0.9 s and 0.8 s from full volume.
engine::Routine C_SaundMananger::IEReloadedSaund() {
  // The voice is tested again after every wait, since it may be gone by the next frame.
  while (mh_bgSaund && mh_bgSaund->volume() > 0.3f) {
    mh_bgSaund->SetVolume(mh_bgSaund->volume() - 0.8f * engine::Time::deltaTime);
    co_await engine::NextFrame{};
  }
  if (!mh_bgSaund) co_return;
  // The id is read here, after the fade down, so a track chosen during the fade is the one that
  // starts. With an empty slot the old clip stays on and simply comes back up to full volume.
  if (ClipAt(m_bgClip, _idBgSaund)) {
    mh_bgSaund->clip = m_bgClip[_idBgSaund];
    mh_bgSaund->Play();
  }
  while (mh_bgSaund && mh_bgSaund->volume() < 1) {
    mh_bgSaund->SetVolume(mh_bgSaund->volume() + 0.9f * engine::Time::deltaTime);
    co_await engine::NextFrame{};
  }
}

ENGINE_COMPONENT(C_SaundMananger, mh_bgSaund, mh_clickSaund, mh_LevelsSaundClick_0,
                 mh_LevelsSaundClick_1, mh_LevelsSaundLong_0, keepInLevelFromActive, _idBgSaund);
