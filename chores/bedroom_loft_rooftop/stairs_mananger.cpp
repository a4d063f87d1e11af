/*
 * Runs the stairs repair from the first plank to the win. A pressed button hands its id to
 * ChoiseInstrument, which wakes the matching tool, and DoneWorkInstrument counts the finished
 * pieces and moves the stage on. The panels' routines chain the rest: panel 0 sliding out calls
 * for panel 1, and panel 1 sliding out starts the win. StartGame has to run first and find the
 * layout complete, because started_ gates both panel calls. In the last stage no count is kept;
 * the two tools' l_allMark lists tell when the work is over.
 */
#include "chores/bedroom_loft_rooftop/stairs_mananger.h"

#include <string>

#include "chores/bedroom_loft_rooftop/stairs_hammer_screwdriver.h"
#include "chores/bedroom_loft_rooftop/stairs_pieces.h"
#include "chores/bedroom_loft_rooftop/stairs_plank_nail.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

engine::Ref<C_StairsMananger> C_StairsMananger::instance;

void C_StairsMananger::Awake() { instance = this; }

namespace {
// Gives the first problem of a list read by position, or an empty string. Only the first need
// entries are looked at: with need 2, a list of three whose third entry is null passes.
template <class T>
std::string Short(const char* what, const std::vector<T>& l, size_t need) {
  if (l.size() < need)
    return std::string(what) + " needs " + std::to_string(need) + ", the layout gives " +
           std::to_string(l.size());
  for (size_t i = 0; i < need; ++i)
    if (!l[i]) return std::string(what) + " [" + std::to_string(i) + "] is not set";
  return {};
}
}  // namespace

// Reports one problem at a time: need keeps the first message and drops later ones. The result is
// tested between groups because each group relies on the one before it.
std::string C_StairsMananger::Missing() const {
  std::string m;
  auto need = [&m](std::string s) {
    if (m.empty()) m = std::move(s);
  };
  need(Short("c_instrumentSelection", c_instrumentSelection, kButtons));
  need(Short("mh_instrumentSpriteRenderer", mh_instrumentSpriteRenderer, 2));
  if (!c_stepInstrument || !c_nail || !c_hammer || !c_screwdriver)
    need("the plank, the nail box, the hammer or the screwdriver is not set");
  if (!mh_panel_0 || !mh_panel_1) need("a panel is not set");
  // The checks below follow these links, so a null one has to end the search here.
  if (!m.empty()) return m;
  need(Short("C_StepInstrument.c_stepTarget", c_stepInstrument->c_stepTarget, kSteps));
  need(Short("C_Nail.c_markTarget", c_nail->c_markTarget, kMarks));
  need(Short("C_Nail.ms_usedSprite", c_nail->ms_usedSprite, 2));
  need(Short("C_Nail.ms_markSprite", c_nail->ms_markSprite, 2));
  need(Short("C_Hammer.ms_sprite", c_hammer->ms_sprite, 2));
  need(Short("C_Hammer.ms_molotokSprite", c_hammer->ms_molotokSprite, 1));
  need(Short("C_Screwdriver.ms_sprite", c_screwdriver->ms_sprite, 2));
  need(Short("C_Screwdriver.mh_rays", c_screwdriver->mh_rays, 1));
  if (!m.empty()) return m;
  // Short vouches only for the needed entries; a longer list may hold nulls after them, hence the
  // test on each entry here and on the marks below.
  for (auto& s : c_stepInstrument->c_stepTarget)
    if (s)
      need(Short(("C_StepTarget.ms_sprite of " + s->gameObject()->name).c_str(), s->ms_sprite, 2));
  for (auto& k : c_nail->c_markTarget)
    if (k && (!k->c_hammer || !k->c_screwdriver || !k->mh_bolt))
      need("the mark " + k->gameObject()->name + " lacks its hammer, screwdriver or head");
  return m;
}

// Null for a position out of range or an entry not set, and Switch then does nothing.
C_InstrumentSelection* C_StairsMananger::ButtonAt(int position) const {
  return position >= 0 && position < int(c_instrumentSelection.size())
             ? c_instrumentSelection[position].get()
             : nullptr;
}

void C_StairsMananger::Switch(int position, bool on) {
  if (C_InstrumentSelection* b = ButtonAt(position)) {
    if (on)
      b->ActivSelection();
    else
      b->DiactivSelection();
  }
}

void C_StairsMananger::ShowPicture(int i, bool on) {
  if (i < int(mh_instrumentSpriteRenderer.size()) && mh_instrumentSpriteRenderer[i])
    mh_instrumentSpriteRenderer[i]->gameObject()->SetActive(on);
}

void C_StairsMananger::Panel0(float t) {
  const engine::vec3 l = mh_panel_0->localPosition();
  mh_panel_0->SetLocalPosition({l.x, ac_panel_0_move.Evaluate(t), l.z});
}

void C_StairsMananger::Panel1(float t) {
  const engine::vec3 l = mh_panel_1->localPosition();
  mh_panel_1->SetLocalPosition({ac_panel_1_move.Evaluate(t), l.y, l.z});
}

void C_StairsMananger::StartGame() {
  // Routines left from an earlier play would go on moving the panels, or finish the win, during
  // the new one.
  for (const char* r :
       {"IEPanel_0_Activ", "IEPanel_0_Diactiv", "IEPanel_1_Activ", "IEPanel_1_Diactiv", "IEWin"})
    StopRoutine(r);
  // started_ stays false when the layout is refused below, and ActivPanel and DiactivPanel then
  // return at once.
  started_ = won_ = false;
  const std::string missing = Missing();
  if (!missing.empty()) {
    engine::Log::Error("[Stairs] the layout cannot be played: " + missing);
    return;
  }
  // IEPanel_1_Diactiv switches both tool objects off before the win, so a replay wakes them before
  // their StartGame.
  c_hammer->gameObject()->SetActive(true);
  c_screwdriver->gameObject()->SetActive(true);
  for (int i = 0; i < kButtons; ++i) Switch(i, false);
  c_stepInstrument->StartGame();
  c_nail->StartGame();
  c_screwdriver->StartGame();
  c_hammer->StartGame();
  ShowPicture(0, true);
  ShowPicture(1, true);
  const engine::vec3 l = mh_panel_0->localPosition();
  mh_panel_0->SetLocalPosition({l.x, kPanel0Out, l.z});
  Panel1(0);
  _idStepWork = _idMark = _idInstrument = _stepInstrument = 0;
  // Set before the call below, which would otherwise return without sliding the panel in.
  started_ = true;
  ActivPanel(0);
}

// Wakes the tool behind a button. The button's transform goes only to the hammer and the
// screwdriver, which take its place as their home; their tray pictures are hidden at the same
// time.
void C_StairsMananger::ChoiseInstrument(int idInstrument, engine::Transform* tf) {
  _idInstrument = idInstrument;
  switch (idInstrument) {
    case 0:
      if (c_stepInstrument) c_stepInstrument->ActivGame();
      break;
    case 1:
    case 2:
      // One nail box serves two buttons: id 1 asks for piece 0, the nail, and id 2 for piece 1,
      // the screw.
      if (c_nail) c_nail->ActivGame(idInstrument - 1);
      break;
    case 3:
      if (c_hammer) c_hammer->ActivGame(tf);
      ShowPicture(0, false);
      break;
    case 4:
      if (c_screwdriver) c_screwdriver->ActivGame(tf);
      ShowPicture(1, false);
      break;
    default:
      break;
  }
}

// Counts a laid plank (id 0) or a filled mark (ids 1 and 2 share one count). The equality lets a
// stage change happen once: planks one and two return with the count at 1 and 2, the third makes
// it 3 and opens stage 1. Other ids change nothing.
void C_StairsMananger::DoneWorkInstrument(int idInstrument) {
  if (idInstrument == 0) {
    if (++_idStepWork != kSteps) return;
    _stepInstrument = 1;
    Switch(kPlank, false);
    Switch(kNailButton, true);
    Switch(kScrewButton, true);
  } else if (idInstrument == 1 || idInstrument == 2) {
    if (++_idMark != kMarks) return;
    _stepInstrument = 2;
    DiactivPanel(0);
  }
}

void C_StairsMananger::ActivPanel(int idPanel) {
  if (!started_) return;
  if (idPanel == 0) {
    StartRoutine("IEPanel_0_Activ", IEPanel_0_Activ());
  } else if (idPanel == 1) {
    // A tool without work keeps its button off: with six nails and no screws only the hammer's
    // button lights.
    if (!c_hammer->l_allMark.empty()) Switch(kHammerButton, true);
    if (!c_screwdriver->l_allMark.empty()) Switch(kScrewdriverButton, true);
    ShowPicture(0, true);
    ShowPicture(1, true);
    StartRoutine("IEPanel_1_Activ", IEPanel_1_Activ());
  }
}

// For panel 1 this call is only a request. A tool whose list is empty gets its picture back and
// its button dimmed, but the panel slides out only when both lists are empty.
void C_StairsMananger::DiactivPanel(int idPanel) {
  if (!started_) return;
  if (idPanel == 0) {
    StartRoutine("IEPanel_0_Diactiv", IEPanel_0_Diactiv());
    return;
  }
  if (idPanel != 1) return;
  const bool hammerDone = c_hammer->l_allMark.empty();
  const bool driverDone = c_screwdriver->l_allMark.empty();
  if (driverDone) {
    ShowPicture(1, true);
    Switch(kScrewdriverButton, false);
  }
  if (hammerDone) {
    ShowPicture(0, true);
    Switch(kHammerButton, false);
  }
  // Once: a tool taken home again after both are done would slide the panel out twice.
  if (hammerDone && driverDone && !IsRoutineRunning("IEPanel_1_Diactiv") && !won_)
    StartRoutine("IEPanel_1_Diactiv", IEPanel_1_Diactiv());
}

engine::Routine C_StairsMananger::IEPanel_0_Activ() {
  float t = 0;
  for (;;) {
    t += engine::Time::deltaTime;
    Panel0(t);
    co_await engine::NextFrame{};
    if (t >= 1) break;
  }
  // The button lights after the one-second slide, and only while planks are still wanted.
  if (_stepInstrument == 0) Switch(kPlank, true);
}

engine::Routine C_StairsMananger::IEPanel_0_Diactiv() {
  float t = 1;
  for (;;) {
    t -= engine::Time::deltaTime;
    Panel0(t);
    co_await engine::NextFrame{};
    if (t <= 0) break;
  }
  Switch(kPlank, false);
  Switch(kNailButton, false);
  Switch(kScrewButton, false);
  // Called at the end of the slide, so panel 1 starts in only after panel 0 has gone.
  ActivPanel(1);
}

engine::Routine C_StairsMananger::IEPanel_1_Activ() {
  float t = 0;
  for (;;) {
    // At rate 2 the slide in takes half a second; the slide out below runs at rate 1 and takes a
    // full one.
    t += kPanel1Rate * engine::Time::deltaTime;
    Panel1(t);
    co_await engine::NextFrame{};
    if (t >= 1) break;
  }
  c_hammer->ShowArrows();
}

engine::Routine C_StairsMananger::IEPanel_1_Diactiv() {
  float t = 1;
  // Read once before the slide; the same answer hides the tools now and allows the win afterwards.
  const bool both = c_hammer->l_allMark.empty() && c_screwdriver->l_allMark.empty();
  if (both) {
    c_hammer->gameObject()->SetActive(false);
    c_screwdriver->gameObject()->SetActive(false);
  }
  while (t > 0) {
    t -= engine::Time::deltaTime;
    Panel1(t);
    co_await engine::NextFrame{};
  }
  Switch(kHammerButton, false);
  Switch(kScrewdriverButton, false);
  if (both && !won_) {
    // Set before the win starts, so DiactivPanel refuses another slide from here until StartGame
    // clears it.
    won_ = true;
    StartRoutine("IEWin", IEWin());
  }
}

engine::Routine C_StairsMananger::IEWin() {
  OnDoneLevel();
  co_await IELevelDone(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_StairsMananger, LevelsManagerBase, c_instrumentSelection,
                         c_stepInstrument, c_nail, c_hammer, c_screwdriver, c_remuveHauseLevel,
                         mh_instrumentSpriteRenderer, mh_panel_0, mh_panel_1, ac_panel_0_move,
                         ac_panel_1_move);
