// The base library's save-file classes, declared as the save file lists their members, so the
// platform's own formatter lays them out as a phone does.
using System;
using System.Reflection;

// The fields are only ever reached by the formatter and by reflection.
#pragma warning disable 169, 414

[assembly: AssemblyVersion("1.0.0.0")]

public enum CurrencyType { Level = 0 }

[Serializable]
public class LevelData {
  public float _process;
  public int _level = 1;
  public int levelMax = 10;
  public int processBase = 1000;
  public int processStep;
  public float processScale = 1;
}

[Serializable]
public class GameConfigBase {
  public int bundleVersion = 999999999;
  public string forceVersion = "0.0.0";
  public bool inAppUpdate = true;
  public bool FTUE_Play = true;
  protected string _FTUE_Character = "none";
  protected bool _FTUE_CharacterSelect;
  protected string _FTUE_Level = "";
  protected string _FTUE_LevelVariant = "";
  protected float _timePlayToShowAd = 15;
  protected float _timePlayToShowAdReduce = 15;
  protected float _timeToWaitOpenAd = 8.6f;
  protected float _timePlayToShowOpenAd = 8.6f;
  protected int _adShowFromLevel;
  protected bool _adInterOnStart = true;
  protected bool _adInterOnComplete = true;
  public int adShowInterFTUE = 1;
  public bool adUseBackup;
  public bool adUseBackupRewardInter;
  public bool adUseBackupBannerInter;
  public bool adUseOpenBackup;
  public bool adUseNative;
  public bool _adUseNativeClickReLoad = true;
  public float _adUseNativeTimeReLoad = 15;
  public bool adUseInPlay;
  public bool forceInterToReward;
  protected int _rewardLevel = 50;
  protected int _rewardByAd = 500;
  protected float _rewardLevelScale = 0.05f;
  protected int _reviceCountDown = 5;
  protected int _reviceCountMax = 3;
  protected int _reviceNoThankCountDown = 2;
  protected int _reviceFree = 1;
  protected CurrencyType _reviceType = CurrencyType.Level;
}

[Serializable]
public class PlayerDataBase {
  public string id = "";
  public string name = "";
  public string countryCode = "";
}

[Serializable]
public class UserDataBase : PlayerDataBase {
  private bool _isNew;
  protected int _totalSoftCurrency;
  private int _totalSoftEarn;
  private int _totalSoftSpend;
  private int _totalHardCurrency;
  private int _totalHardEarn;
  private int _totalHardSpend;
  private int _versionInstall;
  private int _versionCurrent;
  private int _session;
  private long _totalPlay;
  private long _totalTimePlay;
  private long _adInterstitial;
  private long _adRewarded;
  public long _adBanner;
  private string _abTesting;
  public string user_id { get; set; }
  public string advertising_id { get; set; }
  public string appsflyer_id { get; set; }
  public string ironSource_id { get; set; }
}
