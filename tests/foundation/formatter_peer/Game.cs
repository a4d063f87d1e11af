// A peer for the save-file tests: the game's save classes declared with the save file's member
// lists, written and read by the platform's own binary formatter (here, Mono's).
//
//   peer default FILE          a new GameData
//   peer write SEED COUNT DIR  DIR/<i>.gd and DIR/<i>.txt: records with random members
//   peer read DIR              for each DIR/<name>.gd: <name>.peer.txt and <name>.peer.gd (read
//                              and written again), or <name>.peer.err when it does not read
//
// Listings have one "record.member=value" line per member in file order (the second copy of a
// base class's field under "Base+name"); floats are their bits in hex, so nothing is lost.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// The fields are only ever reached by the formatter and by reflection.
#pragma warning disable 169, 414

[Serializable]
public class GameConfig : GameConfigBase {
  private int _adUseNativeBannerHeight = 54;
  private int _adUseNativeBannerSwitch = 3;
  private int _adUseBannerTimeReLoad = 30;
  private int _adUseBannerSwitch = 3;
  public bool restartOnOpenGame = true;
  public string FTUE_Room = "";
}

[Serializable]
public class UserData : UserDataBase {
  public int totalWin;
  public int totalComplete;
  private bool _isFirstTime = true;
  private float _levelPoint = 0.5f;
  private float _winPoint = 0.1f;
  private float _losePoint = -1;
  private int _winStreak;
  private int _loseStreak;
  public LevelData levelData = new LevelData { processScale = 2 };
  public float shield;
  public int nitro;
}

[Serializable]
public class GameData {
  public GameConfig gameConfig = new GameConfig();
  public UserData userData = new UserData { name = "YOU" };
}

static class Peer {
  const BindingFlags Own = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

  // The members as the formatter names them: the class's fields (inherited public and protected
  // ones included), then each base class's non-public fields under "Base+name".
  static List<KeyValuePair<string, FieldInfo>> Members(Type t) {
    var list = new List<KeyValuePair<string, FieldInfo>>();
    foreach (var f in t.GetFields(Own))
      if (!f.IsNotSerialized) list.Add(new KeyValuePair<string, FieldInfo>(f.Name, f));
    for (var b = t.BaseType; b != null && b != typeof(object); b = b.BaseType)
      foreach (var f in b.GetFields(Own | BindingFlags.DeclaredOnly))
        if (!f.IsPublic && !f.IsNotSerialized)
          list.Add(new KeyValuePair<string, FieldInfo>(b.Name + "+" + f.Name, f));
    return list;
  }

  static void List(object o, string prefix, StringBuilder sb) {
    foreach (var m in Members(o.GetType())) {
      object v = m.Value.GetValue(o);
      string line;
      if (v == null) line = "null";
      else if (v is bool) line = (bool)v ? "True" : "False";
      else if (v is float) line = "0x" + BitConverter.ToInt32(BitConverter.GetBytes((float)v), 0).ToString("x8");
      else if (v is string) line = "\"" + (string)v + "\"";
      else if (v is CurrencyType) line = ((int)(CurrencyType)v).ToString(CultureInfo.InvariantCulture);
      else if (v is int || v is long) line = Convert.ToString(v, CultureInfo.InvariantCulture);
      else {
        List(v, prefix + m.Key + ".", sb);
        continue;
      }
      sb.Append(prefix).Append(m.Key).Append('=').Append(line).Append('\n');
    }
  }

  static string Listing(object root) {
    var sb = new StringBuilder();
    List(root, "", sb);
    return sb.ToString();
  }

  class Randomizer {
    readonly Random rng;
    readonly List<string> strings = new List<string>();  // texts given out, for sharing
    readonly HashSet<string> used = new HashSet<string>();
    const string Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.: éß房間🧹";

    public Randomizer(int seed) { rng = new Random(seed); }

    int Bits() { return rng.Next(1 << 16) << 16 | rng.Next(1 << 16); }

    float Float() {
      switch (rng.Next(4)) {
        case 0: return 0;
        case 1: return (float)(rng.NextDouble() * 100);
        default:
          float f;
          do f = BitConverter.ToSingle(BitConverter.GetBytes(Bits()), 0);
          while (float.IsNaN(f) || float.IsInfinity(f));
          return f;
      }
    }

    string Text() {
      string s;
      do {
        int n = rng.Next(8) == 0 ? 100 + rng.Next(200) : 1 + rng.Next(20);
        var sb = new StringBuilder();
        for (int i = 0; i < n; ++i) {
          int k = rng.Next(Letters.Length);
          sb.Append(char.IsHighSurrogate(Letters[k]) ? Letters.Substring(k, 2)
                    : char.IsLowSurrogate(Letters[k]) ? "x" : Letters.Substring(k, 1));
        }
        s = sb.ToString();
      } while (!used.Add(s));
      return s;
    }

    // Null, empty, the very object of another member, or a text of its own.
    string String() {
      switch (rng.Next(4)) {
        case 0: return null;
        case 1: return "";
        case 2:
          if (strings.Count > 0) return strings[rng.Next(strings.Count)];
          goto default;
        default:
          var s = Text();
          strings.Add(s);
          return s;
      }
    }

    public void Fill(object o) {
      var done = new HashSet<FieldInfo>();
      foreach (var m in Members(o.GetType())) {
        var f = m.Value;
        if (!done.Add(f)) continue;
        var t = f.FieldType;
        if (t == typeof(bool)) f.SetValue(o, rng.Next(2) == 1);
        else if (t == typeof(int)) f.SetValue(o, rng.Next(3) == 0 ? rng.Next(-5, 1000) : Bits());
        else if (t == typeof(long)) f.SetValue(o, (long)Bits() << 32 | (uint)Bits());
        else if (t == typeof(float)) f.SetValue(o, Float());
        else if (t == typeof(string)) f.SetValue(o, String());
        else if (t == typeof(CurrencyType)) f.SetValue(o, (CurrencyType)(rng.Next(3) == 0 ? Bits() : 0));
        else Fill(f.GetValue(o));
      }
    }
  }

  static void Write(string path, object root) {
    using (var s = File.Create(path)) new BinaryFormatter().Serialize(s, root);
  }
  static void Text(string path, string text) { File.WriteAllText(path, text, new UTF8Encoding(false)); }

  static int Main(string[] args) {
    if (args.Length == 2 && args[0] == "default") {
      Write(args[1], new GameData());
      Text(Path.ChangeExtension(args[1], ".txt"), Listing(new GameData()));
      return 0;
    }
    if (args.Length == 4 && args[0] == "write") {
      int seed = int.Parse(args[1], CultureInfo.InvariantCulture);
      int count = int.Parse(args[2], CultureInfo.InvariantCulture);
      for (int i = 0; i < count; ++i) {
        var d = new GameData();
        new Randomizer(seed + i).Fill(d);
        Write(Path.Combine(args[3], i + ".gd"), d);
        Text(Path.Combine(args[3], i + ".txt"), Listing(d));
      }
      return 0;
    }
    if (args.Length == 2 && args[0] == "read") {
      foreach (var file in Directory.GetFiles(args[1], "*.gd")) {
        if (file.EndsWith(".peer.gd")) continue;
        string stem = file.Substring(0, file.Length - 3);
        try {
          object root;
          using (var s = File.OpenRead(file)) root = new BinaryFormatter().Deserialize(s);
          Text(stem + ".peer.txt", Listing(root));
          Write(stem + ".peer.gd", root);
        } catch (Exception e) {
          Text(stem + ".peer.err", e.GetType().Name + ": " + e.Message);
        }
      }
      return 0;
    }
    Console.Error.WriteLine("usage: peer default FILE | write SEED COUNT DIR | read DIR");
    return 2;
  }
}
