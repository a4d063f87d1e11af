// The advertising vocabulary all the ads code speaks: which network (AdMediation), which format
// (AdType), which status a format reached (AdEvent), where a banner sits (BannerPos), and the
// callback through which results reach the game.
#pragma once
#include <functional>

#include "engine/core/enum_names.h"

// Flags: the settings' network selector may combine them; routing compares single values.
enum class AdMediation { NONE = 0, IRON = 1, MAX = 2, ADMOB = 4 };
ENGINE_ENUM(AdMediation, NONE, IRON, MAX, ADMOB);

// "Avaiable" is how these statuses have always been spelled.
enum class AdEvent {
  None = 0,
  LoadRequest = 1,
  LoadAvaiable = 2,
  LoadNotAvaiable = 3,
  LoadNoInternet = 4,
  LoadTimeOut = 5,
  Offer = 6,
  ShowRequest = 7,
  Show = 8,
  ShowFailed = 9,
  ShowSuccess = 10,  // watched: callers grant rewards on this value only
  ShowNoInternet = 11,
  ShowNotAvailable = 12,
  ShowNotTime = 13,
  Click = 14,
  Close = 15,
  Cancel = 16,
  Exception = 17,
};
ENGINE_ENUM(AdEvent, None, LoadRequest, LoadAvaiable, LoadNotAvaiable, LoadNoInternet, LoadTimeOut,
            Offer, ShowRequest, Show, ShowFailed, ShowSuccess, ShowNoInternet, ShowNotAvailable,
            ShowNotTime, Click, Close, Cancel, Exception);

enum class AdType {
  Inter = 0,
  Reward = 1,
  Banner = 2,
  AppOpen = 3,
  Mrec = 4,
  RewardInter = 5,
  InterOpen = 6,
  MrecOpen = 7,
  MrecInter = 8,
  InGame = 9,
  Native = 10,
  NativeInter = 11,
};
ENGINE_ENUM(AdType, Inter, Reward, Banner, AppOpen, Mrec, RewardInter, InterOpen, MrecOpen,
            MrecInter, InGame, Native, NativeInter);

enum class BannerPos {
  None = 0,
  Center = 1,
  TopCenter = 2,
  BottomCenter = 3,
  LeftCenter = 4,
  RightCenter = 5,
};
ENGINE_ENUM(BannerPos, None, Center, TopCenter, BottomCenter, LeftCenter, RightCenter);

// Which success counter a shown format raises.
enum class AdCounter { None, Interstitial, Rewarded };

// Full-screen formats are the ones pacing inspects and the status funnel keeps as the last status.
bool IsFullScreen(AdType type);
AdCounter CountsAs(AdType type);

// An ad result: may be absent (callers check) and may be called more than once per request
// (Show, then ShowSuccess).
using AdResultCallback = std::function<void(AdEvent, AdType)>;
