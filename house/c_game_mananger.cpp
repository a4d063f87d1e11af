/*
 * Switches the game between the house and its chores. f_ChoiseLevel, f_ReturnWinLevel and Return
 * set e_level, and the IELoadLevel routine then covers the screen, hides everything with
 * OffLevels, lets OnLevels open what e_level asks for, updates panels, gifts and progress, and
 * uncovers. Boot must run first, either from Start after a wait or directly from OpenAtBoot, and
 * booted_ keeps Start's path from repeating it. OnLevels may itself change e_level when a chore
 * cannot open, so later steps read the field again.
 */
#include "house/c_game_mananger.h"

#include "ads/admob_native_ui.h"
#include "ads/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "foundation/in_game_data.h"
#include "foundation/player_data.h"
#include "house/c_button_hause.h"
#include "house/c_done_room.h"
#include "house/c_hause_mananger.h"
#include "house/c_preloader.h"
#include "house/c_return_button.h"
#include "house/c_saund_mananger.h"
#include "house/c_start_and_end_hause.h"
#include "house/c_start_mananger.h"
#include "house/house_links.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_border_auto.h"
#include "house/toolkit/c_particle.h"

engine::Ref<C_GameMananger> C_GameMananger::mc_this;
ENGINE_STATIC_RESET(C_GameMananger, { C_GameMananger::mc_this.Reset(); });

namespace {
bool IsHouseState(E_Level l) { return !IsChoreLevel(static_cast<int>(l)); }
}  // namespace

void C_GameMananger::Start() {
  if (nativeAd) nativeAd->gameObject()->SetActive(false);
  if (!booted_) StartRoutine("IEBoot", IEBoot());
}

engine::Routine C_GameMananger::IEBoot() {
  // Waits at least one frame, then for as long as the scene at build index 1 stays loaded.
  // OpenAtBoot may have booted in the meantime, hence the second test of booted_.
  do {
    co_await engine::NextFrame{};
  } while (engine::SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  if (!booted_) Boot();
}

void C_GameMananger::Boot() {
  booted_ = true;
  if (!mc_this) mc_this = this;
  // Everything is hidden first, then the helpers are initialised, and OnLevels comes last because
  // it opens a state that uses them.
  OffLevels();
  if (mh_buttonHause) mh_buttonHause->SetActive(false);
  if (c_saundMananger && C_SaundMananger::mc_this != c_saundMananger) c_saundMananger->f_Init();
  if (c_borderAuto) c_borderAuto->StartGame();
  if (c_particle) c_particle->f_Init();
  if (c_returnButton) c_returnButton->f_Init();
  if (ILevelDoneScreen* screen = HouseLinks::LevelDoneScreen()) screen->f_Intit();
  if (C_Preloader* p = engine::FindObjectOfType<C_Preloader>(true)) p->f_Init();
  _idRoom = _idLevel = _countWinLevel = 0;
  _idSaund = 1;
  OnLevels();
}

LevelsManagerBase* C_GameMananger::OpenAtBoot(E_Level level) {
  if (nativeAd) nativeAd->gameObject()->SetActive(false);
  e_level = level;
  // The development road keeps the music the sound manager started with: a cross-fade at
  // once would fight a chore's own handling of the music voice, which in play starts long
  // after the change of track.
  openedAtBoot_ = true;
  Boot();
  openedAtBoot_ = false;
  // Tested again because OnLevels may have fallen back to returnHause; the caller then gets null.
  // IELoadLevel does not run on this road, so the panel and the return button are set here.
  if (!IsChoreLevel(static_cast<int>(e_level))) return nullptr;
  Level* l = levelPool ? levelPool->Get(e_level) : nullptr;
  if (!l || !l->mananger) return nullptr;
  InLevelPanel();
  if (c_returnButton) c_returnButton->f_ActivButton();
  return l->mananger.get();
}

void C_GameMananger::f_ChoiseLevel(int level) {
  if (!mc_this) return;
  mc_this->e_level = static_cast<E_Level>(level);
  mc_this->StartRoutine("IELoadLevel", mc_this->IELoadLevel());
}

void C_GameMananger::f_ReturnWinLevel(int id, C_Level* /*remuveLevel*/, int idLevel) {
  C_GameMananger* gm = mc_this.get();
  if (!gm) return;
  // Recorded before the routine starts: EnterHouse passes the room, the level and its id to
  // RemuveList, and phase 2 of IELoadLevel calls DoneLevel for the same level.
  gm->_idRoom = id;
  gm->e_level = E_Level::hause;
  gm->_idLevel = idLevel;
  gm->_countWinLevel += 1;
  gm->m_remuveLevel = gm->levelMenu ? gm->levelMenu->Get(static_cast<E_Level>(idLevel)) : nullptr;
  engine::Log::Info(
      "m_remuveLevel:" + (gm->m_remuveLevel ? ToString(gm->m_remuveLevel->e_level) : "") +
      " e_level:" + ToString(gm->e_level));
  gm->StartRoutine("IELoadLevel", gm->IELoadLevel());
}

void C_GameMananger::Return() {
  e_level = E_Level::returnHause;
  StartRoutine("IELoadLevel", IELoadLevel());
}

void C_GameMananger::OffLevels() {
  if (C_ButtonHause::mc_this) C_ButtonHause::mc_this->HideMenuLeft();
  if (mh_buttonHause) mh_buttonHause->SetActive(false);
  if (mh_startLevel) mh_startLevel->SetActive(false);
  if (mh_hauseLevel) mh_hauseLevel->SetActive(false);
  if (levelPool) levelPool->HideAll();
}

void C_GameMananger::StartHouse() {
  // Tells EnterHouse that the set-up has been made, so later visits skip it.
  houseStarted_ = true;
  if (C_ButtonHause::mc_this) C_ButtonHause::mc_this->StartGame();
  if (c_hauseMananger) c_hauseMananger->f_Init();
  if (c_hauseAnimation) c_hauseAnimation->f_Init();
  if (c_hauseMananger) c_hauseMananger->SetSkin();
  if (ILevelDoneScreen* screen = HouseLinks::LevelDoneScreen()) screen->SetSkin();
  if (c_hauseMananger) c_hauseMananger->ReloadedScaleLevel();
}

void C_GameMananger::EnterHouse(bool returning) {
  if (mh_hauseLevel) mh_hauseLevel->SetActive(true);
  if (mh_buttonHause) mh_buttonHause->SetActive(true);
  giftGiven_ = false;
  if (!houseStarted_) {
    // Reached from a chore opened at boot (--level): the house was never set up.
    StartHouse();
    if (c_startAndEndHause) c_startAndEndHause->doneLoad = true;
  }
  // A scroll cut off by the change of state must not keep room selection locked.
  if (C_ButtonHause* b = C_ButtonHause::mc_this.get()) b->m_muveRoom = !b->IsScrolling();
  // After a win, RemuveList may set off a room completion, which IELoadLevel then waits for.
  if (!returning) {
    engine::Log::Info("RemuveList");
    if (c_hauseMananger) c_hauseMananger->RemuveList(_idRoom, m_remuveLevel.get(), _idLevel);
  } else {
    engine::Log::Info("ReturnLevel 1111111");
    if (C_ButtonHause::mc_this) C_ButtonHause::mc_this->ReturnLevel();
    if (c_hauseMananger) c_hauseMananger->ReturnHause();
  }
  if (c_hauseAnimation) c_hauseAnimation->f_Init();
  C_SaundMananger::f_BGSaund(0);
}

void C_GameMananger::OnLevels() {
  AdsManager::HideMrec();
  switch (e_level) {
    case E_Level::start: {
      E_Level tutorial = E_Level::start;
      if (testLevel) {
        if (mh_hauseLevel) mh_hauseLevel->SetActive(false);
        if (Level* l = testLevel->GetComponent<Level>(); l && l->mananger) l->mananger->BeginGame();
      } else if (GameUtil::IsFTUE_Level(tutorial) && !isInFTUE_Level) {
        Level* l = levelPool ? levelPool->Get(tutorial) : nullptr;
        if (l && l->mananger) {
          if (ILevelDoneScreen* screen = HouseLinks::LevelDoneScreen()) screen->SetSkin();
          PlayerData::SetFTUE_PLAY(true);
          // Makes the next IELoadLevel leave through BackFromFirstLevel. The return below skips
          // the track change at the end, so the tutorial does not use up a music number.
          isInFTUE_Level = true;
          l->gameObject()->SetActive(true);
          l->mananger->BeginGame();
          return;
        }
        // The tutorial chore cannot be opened: the house instead.
        if (mh_hauseLevel) mh_hauseLevel->SetActive(true);
        if (c_startAndEndHause) c_startAndEndHause->f_Init();
        if (engine::GameObject* panel = HouseLinks::MainPanelObject()) panel->SetActive(true);
      } else {
        if (mh_hauseLevel) mh_hauseLevel->SetActive(true);
        if (c_startAndEndHause) c_startAndEndHause->f_Init();
        if (engine::GameObject* panel = HouseLinks::MainPanelObject()) panel->SetActive(true);
      }
      break;
    }
    case E_Level::hause:
      EnterHouse(false);
      break;
    case E_Level::returnHause:
      EnterHouse(true);
      break;
    case E_Level::hauseStart:
      if (mh_hauseLevel) mh_hauseLevel->SetActive(true);
      if (mh_buttonHause) mh_buttonHause->SetActive(true);
      giftGiven_ = false;
      StartHouse();
      break;
    case E_Level::hauseDone:
      if (mh_hauseLevel) mh_hauseLevel->SetActive(true);
      if (c_startAndEndHause) c_startAndEndHause->f_DoneGame();
      C_SaundMananger::f_BGSaund(0);
      break;
    default: {
      if (!IsChoreLevel(static_cast<int>(e_level))) break;
      // Kept after e_level changes, so that a return to the house knows which chore to pass to
      // DoneLevel.
      currentLevel = e_level;
      Level* l = levelPool ? levelPool->Get(e_level) : nullptr;
      if (!l || !l->mananger) {
        // The pool has said why; the child stays in the house rather than under the cover.
        engine::Log::Info("GameManager: " + ToString(e_level) + " did not open, back to the house");
        // Rewritten so that the rest of IELoadLevel treats this as a house visit.
        e_level = E_Level::returnHause;
        EnterHouse(true);
        break;
      }
      l->gameObject()->SetActive(true);
      l->mananger->BeginGame();
      if (!openedAtBoot_) C_SaundMananger::f_BGSaund(_idSaund);
      break;
    }
  }
  // Cycles 1, 2, 3, 1 on each pass that gets here, house visits included, while only chores play
  // the number. A chore that plays 2 leaves 3, the visit to the house turns it to 1, and the next
  // chore plays 1.
  _idSaund = _idSaund + 1 > 3 ? 1 : _idSaund + 1;
}

// Ends the tutorial: whichever state was asked for is replaced by start. IELoadLevel clears
// isInFTUE_Level beforehand. m_remuveLevel comes from f_ReturnWinLevel, so leaving the tutorial
// without a win skips DoneLevel.
void C_GameMananger::BackFromFirstLevel() {
  if (ILevelDoneScreen* screen = HouseLinks::LevelDoneScreen()) screen->f_OffPlayer();
  if (m_remuveLevel && levelPool) levelPool->DoneLevel(m_remuveLevel->e_level);
  e_level = E_Level::start;
  OnLevels();
}

void C_GameMananger::InLevelPanel() {
  if (IMainPanel* panel = HouseLinks::MainPanel()) {
    panel->ShowGameObjects(false);
    panel->ShowChooseCharacterBtn(false);
    panel->ShowStarInLevel(true);
    panel->ShowProcessGift(false, false);
  }
}

void C_GameMananger::HousePanel() {
  if (IMainPanel* panel = HouseLinks::MainPanel()) {
    panel->ShowGameObjects(true);
    panel->ShowChooseCharacterBtn(true);
    panel->ShowStarInLevel(false);
    // In the house the second argument is false only after a win. hauseDone matches neither
    // branch, so no gift progress call is made for it.
    if (e_level == E_Level::start || e_level == E_Level::returnHause ||
        e_level == E_Level::hauseStart)
      panel->ShowProcessGift(true, true);
    else if (e_level == E_Level::hause)
      panel->ShowProcessGift(true, false);
  }
}

void C_GameMananger::TryReceiveGift(bool fromController) {
  // Tried from phase 2 of IELoadLevel and again when a scroll ends in C_ButtonHause; giftGiven_
  // keeps one visit from giving two.
  C_GameMananger* gm = mc_this.get();
  if (gm && gm->giftGiven_) return;
  if (PlayerData::MiniGameCount() < Config::TOTAL_MINIGAME_TO_OPEN_GIFT ||
      !InGameData::instance.HasData())
    return;
  engine::Behaviour* box =
      C_ButtonHause::mc_this ? C_ButtonHause::mc_this->GetGiftInRoom() : nullptr;
  const bool active = box && box->gameObject()->activeInHierarchy();
  if (!fromController) engine::Log::Info(std::string("ButtonHause:") + (active ? "True" : "False"));
  IDialogs* dialogs = HouseLinks::Dialogs();
  IGiftBox* gift = HouseLinks::GiftBox(box);
  // Leaves giftGiven_ down, so a later scroll to a room with an active box can still give the
  // gift.
  if (!active || !gift || (dialogs && dialogs->IsReceiveGiftShowing())) return;
  engine::Log::Info(fromController ? "GameManager ReceiveGift" : "ButtonHause ReceiveGift");
  if (gm) gm->giftGiven_ = true;
  gift->ReceiveGift();
}

engine::Routine C_GameMananger::IELoadLevel() {
  // Phase 0: cover the screen.
  engine::Log::Info("loadddddd");
  engine::Log::Info("loadddddd 2");
  if (c_particle) c_particle->StopMiniGamePs();
  isDoneLoadLevel = false;
  co_await C_Preloader::IEActivPreloader(false);

  // Phase 1: everything off, then what the new state needs.
  if (c_hauseAnimation) c_hauseAnimation->f_DoneWork();
  // Done only under the cover, and before OnLevels, which switches on just the objects its state
  // needs.
  OffLevels();
  if (c_particle) c_particle->f_DoneWork();
  if (ILevelDoneScreen* screen = HouseLinks::LevelDoneScreen()) screen->f_OffPlayer();
  engine::Log::Info("ssssssssssssssssss");
  C_SaundMananger::f_SaundClickDone();
  C_SaundMananger::DisKeepInLevelFromActive();
  // A work loop (or the start slide's birdsong) is not left playing into the next state.
  C_SaundMananger::f_SaundLongDone();
  // The tutorial has its own way out: BackFromFirstLevel runs OnLevels for start, and phases 2 and
  // 3 are skipped, so there is no wait, no panel change and no IEDiactivPreloader.
  if (isInFTUE_Level) {
    isInFTUE_Level = false;
    C_Preloader::f_OnOffPreloader(false);
    BackFromFirstLevel();
    isDoneLoadLevel = true;
    co_return;
  }
  OnLevels();

  // Phase 2: wait while a room completes, then the bookkeeping.
  while (C_DoneRoom::mc_this && !C_DoneRoom::mc_this->m_doneWorkRoom) {
    // Reported as loaded although the routine still waits: a room completion lasts at least 7 + 2
    // s and handles the cover itself. It ends with the screen covered, ready for the uncovering
    // below.
    isDoneLoadLevel = true;
    co_await engine::NextFrame{};
  }
  engine::Log::Info("GameManager _this.e_level :" + ToString(e_level));
  if (!IsHouseState(e_level)) {
    InLevelPanel();
  } else {
    HousePanel();
    if (e_level != E_Level::hauseDone) {
      TryReceiveGift(true);
      if (PlayerData::WinGameCount() >= Config::MINIGAME_TO_OPEN_RATE && !PlayerData::IsRated()) {
        // Set before the dialog, and even without one, so later passes do not ask again.
        PlayerData::SetIsRated(true);
        if (IDialogs* dialogs = HouseLinks::Dialogs()) dialogs->ShowRateDialog();
      }
      engine::Log::Info("GameManager PlayerData.WinGameCoun:" +
                        std::to_string(PlayerData::WinGameCount()));
    }
    if (e_level == E_Level::hause || e_level == E_Level::returnHause) {
      engine::Log::Info("m_remuveLevel:" + (m_remuveLevel ? ToString(m_remuveLevel->e_level) : ""));
      if (m_remuveLevel && levelPool) levelPool->DoneLevel(m_remuveLevel->e_level);
      engine::Log::Info("currentLevel:" + ToString(currentLevel));
      // A won level has just been handled through m_remuveLevel; a chore left without a win is
      // known only from currentLevel, so a plain return passes that as well.
      if (e_level == E_Level::returnHause && levelPool) levelPool->DoneLevel(currentLevel);
      // The hint comes once, on the first win that finds enough stars; the flag is saved before
      // the panel is looked up.
      if (e_level == E_Level::hause && !PlayerData::IsFirstBuyCharacter() &&
          PlayerData::StarAmount() >= Config::STAR_TO_HINT) {
        PlayerData::SetIsFirstBuyCharacter(true);
        if (IMainPanel* panel = HouseLinks::MainPanel()) panel->ShowHint();
      }
    }
    if (e_level == E_Level::hauseStart) {
      if (PlayerData::IsDoneGame() || PlayerData::IsDoneAllLevel())
        if (IMainPanel* panel = HouseLinks::MainPanel()) panel->ShowRestart();
      engine::Log::Info("ShowBanner");
      AdsManager::ShowBanner();
      // Without banner mediation the native ad fills in; Start and OpenAtBoot hide it, and this
      // state brings it up.
      if (AdsManager::SettingsAds().useBanner == AdMediation::NONE && nativeAd) {
        nativeAd->gameObject()->SetActive(true);
        nativeAd->LoadAd();
      }
    }
  }
  co_await C_Preloader::IEDiactivPreloader();

  // Phase 3: uncovered.
  C_Preloader::f_OnOffPreloader(false);
  // Waits for the uncovering, and tests e_level as it now stands, so a chore that failed to open
  // gets no return button.
  if (IsChoreLevel(static_cast<int>(e_level)) && c_returnButton) c_returnButton->f_ActivButton();
  isDoneLoadLevel = true;
}

ENGINE_COMPONENT(C_GameMananger, e_level, c_saundMananger, c_arrows, c_particle, c_startAndEndHause,
                 c_borderAuto, c_returnButton, c_startMananger, c_hauseMananger, c_hauseAnimation,
                 mh_buttonHause, mh_startLevel, mh_hauseLevel, nativeAd, levelPool, levelMenu,
                 testLevel);
