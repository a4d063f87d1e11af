/*
 * Turns a JSON file of sound recipes into 16-bit mono WAV files. GenerateAll checks and renders
 * each entry through RenderClip, which calls RenderNode; that picks the function for the recipe's
 * kind, lets it fill a buffer from strikes, noise and sines, and scales the result to a peak of 1.
 * Layers call RenderNode again for their parts. One Rng runs through a whole clip, so an added or
 * removed draw changes the random values after it. Params notes the fields that were asked for, so
 * its Finish has to come after the last read.
 */
#include "tools/soundgen/soundgen_lib.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace soundgen {
namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
// Partials above this only add harshness on phone speakers.
constexpr double kMaxPartialHz = 9000;

// The where text is the file or clip path, extended by callers with parts such as "(layer 2)" or
// "(track 1)", so that a message leads to the right place in the recipe.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw RecipeError(where + ": " + what);
}

// Default stream formatting keeps six significant digits, so 0.123456789 shows as 0.123457 in a
// message.
std::string Show(double x) {
  std::ostringstream s;
  s << x;
  return s.str();
}

// splitmix64: the same numbers on every platform and standard library, unlike std::
// distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // The state only moves on by a constant; the mixing happens on a copy. A seed of zero therefore
  // works like any other.
  uint64_t Bits() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is
  // at least 0 and always below 1.
  double Uniform() { return static_cast<double>(Bits() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Noise() { return Range(-1.0, 1.0); }
  // Since Uniform stays below 1, Below(3) gives 0, 1 or 2 and never 3.
  int Below(int n) { return static_cast<int>(Uniform() * n); }

 private:
  uint64_t state_;
};

// FNV-1a over the bytes of the text. std::hash may differ between libraries, which would change
// the noise of a clip. Reading the bytes as unsigned keeps those above 127 from being
// sign-extended.
uint64_t Hash(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// A clip being rendered. A looping clip is circular: whatever runs past the end continues at
// the start, which is what makes the loop seamless.
struct Buffer {
  std::vector<double> s;
  bool circular = false;

  long Size() const { return static_cast<long>(s.size()); }
  // On a circular buffer of 100 samples, index 250 lands on 50 and -30 on 70; on a plain one both
  // are dropped. A circular buffer must hold at least one sample because of the modulo, which
  // RenderNode sees to.
  void Add(long i, double v) {
    const long n = Size();
    if (circular) {
      i %= n;
      if (i < 0) i += n;
      s[i] += v;
    } else if (i >= 0 && i < n) {
      s[i] += v;
    }
  }
  double Peak() const {
    double p = 0;
    for (double x : s) p = std::max(p, std::abs(x));
    return p;
  }
  void Scale(double k) {
    for (double& x : s) x *= k;
  }
};

// Runs a stateful filter over v. For a loop it first runs once over the whole loop so that
// the state at the start is the state the loop's own end leaves behind.
void Filter(std::vector<double>& v, bool circular,
            const std::function<double(size_t, double)>& step) {
  // The outputs of this first pass are thrown away; only the state inside step is kept. On a loop
  // step thus runs twice for each index, so it must not draw random numbers, and callers fill v
  // with noise beforehand.
  if (circular) {
    for (size_t i = 0; i < v.size(); ++i) step(i, v[i]);
  }
  for (size_t i = 0; i < v.size(); ++i) v[i] = step(i, v[i]);
}

// State-variable filter (trapezoidal), stable under per-sample cutoff changes.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  // Works out the coefficients anew for each sample, so the cutoff may move freely, and returns
  // all three outputs for the caller to choose from. q must be above zero; the recipe fields that
  // feed it start at 0.3.
  Out Run(double x, double fc, double q, int rate) {
    // The tangent below grows without bound as the cutoff nears half the sample rate. At a rate of
    // 40000 the cutoff stops at 18000.
    fc = std::clamp(fc, 10.0, 0.45 * rate);
    const double g = std::tan(kPi * fc / rate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // v1 and v2 are both computed from the old states, so neither state may be overwritten before
    // this point.
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
  }

 private:
  double ic1_ = 0, ic2_ = 0;
};

// Smooth 0 -> 1 over `len` seconds.
double Rise(double t, double len) {
  // A zero length is tested first, so that no attack or no fade means full level at once and the
  // division below is never by zero. Before its start the ramp gives 0, so callers can write 1 -
  // Rise(t - start, len) and get 1 until the fade begins.
  if (len <= 0 || t >= len) return 1;
  if (t <= 0) return 0;
  return 0.5 - 0.5 * std::cos(kPi * t / len);
}

// Reads a letter A to G, an optional # or b, and one octave digit 0 to 8. "A4" has pitch class 9
// and becomes 12 * 5 + 9 = 69, which is 440 Hz; "C5" becomes 72, about 523 Hz. "Cb4" gets class -1
// and number 59, the same as "B3", so no wrapping is needed.
std::optional<double> NoteHz(const std::string& name) {
  static const int kBase[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int pc = kBase[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++pc;
    ++i;
  } else if (name[i] == 'b') {
    --pc;
    ++i;
  }
  // The digit must be the last character. The length is tested first, so "C#" is refused before a
  // character past its end is looked at, and "C10" is refused too.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  const int midi = 12 * (name[i] - '0' + 1) + pc;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Field access for one recipe object. Every field read is remembered, so that a misspelt
// field is reported instead of silently falling back to a default.
class Params {
 public:
  Params(const json& j, std::string where) : j_(j), where_(std::move(where)) {
    // The qualified name is needed because the member Fail hides the free one, and the text comes
    // from where_ because where has already been moved from.
    if (!j_.is_object()) soundgen::Fail(where_, "must be a JSON object");
  }

  const std::string& Where() const { return where_; }
  [[noreturn]] void Fail(const std::string& what) const { soundgen::Fail(where_, what); }

  // The key is noted even when the field is absent, which does no harm since Finish only goes
  // through fields that are present. An explicit JSON null counts as present, so it meets the type
  // checks of the callers and does not select the default.
  const json* Get(const std::string& key) {
    used_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }

  // Without a default the field is required. The range applies to values read from the recipe; a
  // default is returned as the caller gave it.
  double Num(const std::string& key, std::optional<double> def, double lo, double hi) {
    const json* v = Get(key);
    if (!v) {
      if (!def) Fail("missing field '" + key + "'");
      return *def;
    }
    if (!v->is_number()) Fail("field '" + key + "' must be a number");
    const double x = v->get<double>();
    if (!std::isfinite(x) || x < lo || x > hi) {
      Fail("field '" + key + "' is " + Show(x) + ", outside " + Show(lo) + " to " + Show(hi));
    }
    return x;
  }

  // The range check in Num comes first, so the cast cannot overflow.
  int Int(const std::string& key, int def, int lo, int hi) {
    const double x = Num(key, def, lo, hi);
    if (x != std::floor(x)) Fail("field '" + key + "' must be a whole number");
    return static_cast<int>(x);
  }

  bool Bool(const std::string& key, bool def) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_boolean()) Fail("field '" + key + "' must be true or false");
    return v->get<bool>();
  }

  std::string Str(const std::string& key, std::optional<std::string> def) {
    const json* v = Get(key);
    if (!v) {
      if (!def) Fail("missing field '" + key + "'");
      return *def;
    }
    if (!v->is_string()) Fail("field '" + key + "' must be a text");
    return v->get<std::string>();
  }

  // The default goes through the same list as a value from the recipe, so it has to be one of the
  // allowed names.
  std::string Choice(const std::string& key, std::optional<std::string> def,
                     const std::vector<std::string>& allowed) {
    std::string s = Str(key, def);
    if (std::find(allowed.begin(), allowed.end(), s) == allowed.end()) {
      std::string list;
      for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
      Fail("field '" + key + "' is \"" + s + "\"; expected one of " + list);
    }
    return s;
  }

  // A pitch: Hz as a number, or a note name such as "C5", "F#4", "Bb3".
  double PitchOf(const json& v, const std::string& key) const {
    // The limits in Hz are for numbers; a note name is bounded by the octaves NoteHz accepts.
    if (v.is_number()) {
      const double hz = v.get<double>();
      if (!std::isfinite(hz) || hz < 20 || hz > 12000) {
        Fail("field '" + key + "' has pitch " + Show(hz) + " Hz, outside 20 to 12000");
      }
      return hz;
    }
    if (v.is_string()) {
      if (auto hz = NoteHz(v.get<std::string>())) return *hz;
      Fail("field '" + key + "' has unknown note \"" + v.get<std::string>() + "\"");
    }
    Fail("field '" + key + "' must hold pitches (Hz or note names)");
  }

  double Pitch(const std::string& key, std::optional<double> def) {
    const json* v = Get(key);
    if (!v) {
      if (!def) Fail("missing field '" + key + "'");
      return *def;
    }
    return PitchOf(*v, key);
  }

  std::vector<double> Pitches(const std::string& key, std::optional<std::vector<double>> def) {
    const json* v = Get(key);
    if (!v) {
      if (!def) Fail("missing field '" + key + "'");
      return *def;
    }
    // Callers read the first pitch and compute size() - 1, so an empty list must not get through.
    if (!v->is_array() || v->empty()) Fail("field '" + key + "' must be a non-empty list");
    std::vector<double> out;
    for (const auto& e : *v) out.push_back(PitchOf(e, key));
    return out;
  }

  // [a, b] with lo <= a <= b <= hi.
  std::pair<double, double> Range(const std::string& key, std::pair<double, double> def, double lo,
                                  double hi) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
      Fail("field '" + key + "' must be a pair of numbers");
    }
    const double a = (*v)[0].get<double>(), b = (*v)[1].get<double>();
    if (!(a >= lo && a <= b && b <= hi)) {
      Fail("field '" + key + "' must be two rising numbers within " + Show(lo) + " to " + Show(hi));
    }
    return {a, b};
  }

  // [a, b], each within its own range (a rate and a depth, say).
  std::pair<double, double> Pair(const std::string& key, std::pair<double, double> def,
                                 std::pair<double, double> first,
                                 std::pair<double, double> second) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
      Fail("field '" + key + "' must be a pair of numbers");
    }
    const double a = (*v)[0].get<double>(), b = (*v)[1].get<double>();
    if (!(a >= first.first && a <= first.second && b >= second.first && b <= second.second)) {
      Fail("field '" + key + "' must be [" + Show(first.first) + " to " + Show(first.second) +
           ", " + Show(second.first) + " to " + Show(second.second) + "]");
    }
    return {a, b};
  }

  // Reports the first field no part of the renderer asked for (a typo or a stray field).
  void Finish() const {
    // Has to run after every reader of the object. RenderNode calls it once the kind has rendered,
    // and by then RenderClip has asked for "path", "loop", "level", "reverb" and "seed", or
    // KindLayers for "at" and "gain", on the same Params.
    for (const auto& item : j_.items()) {
      if (!used_.count(item.key())) Fail("unknown field '" + item.key() + "'");
    }
  }

 private:
  // Only a reference: the JSON value must outlive the Params, and the pointers from Get point into
  // it.
  const json& j_;
  std::string where_;
  std::set<std::string> used_;
};

// ---------------------------------------------------------------------------------------
// Struck tones: a set of decaying partials, the basis of chimes, clinks, knocks and most
// music voices.

struct Partial {
  double ratio, amp, decay;  // decay: a multiple of the tone's decay time
};

// The recipe of one struck tone for AddStrike. Each partial sounds at freq times its ratio and
// fades with decay times its own decay factor.
struct Strike {
  double freq = 440;
  std::vector<Partial> partials;
  double decay = 0.3;  // seconds for the fundamental to fall to 1/e
  double attack = 0.002;
  double drop = 0;   // the pitch starts this fraction higher and settles in ~15 ms
  // A negative gate means that the tone is never released and just rings out.
  double gate = -1;  // seconds; after it the tone releases over `release`
  double release = 0.05;
  double maxLength = 4;  // a long ringing tail is faded out here
};

// Adds one tone to the buffer, sample by sample, as a sum of sine partials that each fade at their
// own pace. Attack, release and a closing fade are applied to the sum. It adds to what is there,
// so strikes can overlap in any order.
void AddStrike(Buffer& b, double startSec, const Strike& st, double gain, int rate) {
  double longest = 0;
  for (const auto& p : st.partials) longest = std::max(longest, p.decay);
  // 6.9 decay times bring a partial down to about a thousandth. With attack 0.002, decay 0.3 and a
  // longest factor of 1 the tone lasts 2.072 s; with decay 0.9 it would be about 6.2 s, and
  // maxLength cuts it.
  double lenSec = std::min(st.maxLength, st.attack + 6.9 * st.decay * longest);
  if (st.gate >= 0) lenSec = std::min(lenSec, st.gate + st.release);
  const long len = std::max(1L, std::lround(lenSec * rate));
  const long start = std::lround(startSec * rate);
  // The last tenth of the tone fades to nothing, so a tone cut by maxLength does not end in a
  // click. The lower bound of 1 covers tones of fewer than ten samples.
  const long tailFade = std::max(1L, len / 10);

  struct Osc {
    double amp, env, k, ratio, c, s, x, y;
  };
  std::vector<Osc> oscs;
  const double w0 = 2 * kPi * st.freq / rate;
  for (const auto& p : st.partials) {
    // A pitch of 3000 Hz with ratio 3.1 would sound at 9300 Hz and is left out. If no partial
    // remains, active is 0 and the loop below adds nothing.
    if (st.freq * p.ratio > kMaxPartialHz || p.amp <= 0) continue;
    // The factor per sample: multiplied over decay times p.decay seconds, it brings the envelope
    // to 1/e.
    const double k = std::exp(-1.0 / (st.decay * p.decay * rate));
    oscs.push_back({p.amp, 1, k, p.ratio, std::cos(w0 * p.ratio), std::sin(w0 * p.ratio), 1, 0});
  }
  const long n = b.Size();
  long idx = start;
  if (b.circular) {
    // The start is wrapped once here and afterwards only compared with n, which saves the modulo
    // of Buffer::Add on every sample.
    idx %= n;
    if (idx < 0) idx += n;
  }
  size_t active = oscs.size();
  double phase = 0;
  for (long i = 0; i < len && active > 0; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    // While the pitch moves, the phase has to be summed step by step. With a drop of 0.1 the tone
    // starts 10% high and after 15 ms is only 0.5% high. All partials share this phase, each
    // multiplied by its ratio.
    if (st.drop > 0) phase += w0 * (1 + st.drop * std::exp(-t / 0.005));
    for (size_t j = 0; j < active;) {
      Osc& o = oscs[j];
      if (st.drop > 0) {
        v += o.amp * o.env * std::sin(phase * o.ratio);
      } else {
        // A rotating phasor: far cheaper than sin() and exact enough for seconds.
        v += o.amp * o.env * o.y;
        // The new x waits in a local because o.y still needs the old o.x.
        const double x = o.x * o.c - o.y * o.s;
        o.y = o.x * o.s + o.y * o.c;
        o.x = x;
      }
      o.env *= o.k;
      // A partial that has died away (-100 dB) costs nothing more.
      if (o.env * o.amp < 1e-5) {
        // The last active partial takes the place of the dead one, and j stays where it is so that
        // the moved one still gets its turn in this sample. The order of partials does not matter
        // to the sum.
        o = oscs[--active];
      } else {
        ++j;
      }
    }
    double env = Rise(t, st.attack);
    if (st.gate >= 0 && t > st.gate) env *= 1 - Rise(t - st.gate, st.release);
    if (i >= len - tailFade) env *= 1 - Rise(static_cast<double>(i - (len - tailFade)), tailFade);
    if (b.circular) {
      b.s[idx] += gain * env * v;
      if (++idx == n) idx = 0;
    } else {
      // A plain buffer ends the strike at its end, while samples before its start are only
      // skipped, since later ones may still fall inside.
      if (idx >= n) break;
      if (idx >= 0) b.s[idx] += gain * env * v;
      ++idx;
    }
  }
}

// A short burst of band-passed noise: the scrape of a mallet, the tick of a click.
void AddNoiseBurst(Buffer& b, Rng& rng, double startSec, double decay, double fc, double q,
                   double gain, int rate) {
  // Seven decay times leave about a thousandth of the level. A decay of 0.002 gives a burst of 14
  // ms.
  const long len = std::lround(decay * 7 * rate) + 1;
  const long start = std::lround(startSec * rate);
  Svf f;
  const double k = std::exp(-1.0 / (decay * rate));
  double env = 1;
  for (long i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The envelope shapes the noise before the filter, so the filter's own ringing rounds off the
    // burst.
    const double x = rng.Noise() * env * Rise(t, 0.0008);
    env *= k;
    b.Add(start + i, gain * f.Run(x, fc, q, rate).band);
  }
}

// The sound of a struck material. KindStrike uses decay and noise as defaults that a recipe may
// replace, and AddMaterialHit takes them as arguments; the remaining fields always come from here.
struct Material {
  std::vector<Partial> partials;
  double decay;
  double noise;    // level of the strike's noise transient
  double noiseFc;  // its centre: times the pitch when noiseRelative, else Hz
  bool noiseRelative;
  double noiseQ;
  double noiseDecay;
  double drop;
};

const std::vector<std::pair<std::string, Material>>& Materials() {
  // The entries are filled by position: partials as ratio, amplitude and decay factor, then the
  // fields of Material in order. Many neighbours are plain numbers, so swapping fields in the
  // struct would still compile and change the sounds.
  static const std::vector<std::pair<std::string, Material>> kMaterials = {
      {"wood",
       {{{1, 1, 1}, {2.57, 0.35, 0.5}, {4.1, 0.12, 0.3}}, 0.06, 0.3, 5, true, 1.5, 0.005, 0.1}},
      {"soft", {{{1, 1, 1}, {1.5, 0.2, 0.6}}, 0.09, 0.6, 450, false, 0.7, 0.04, 0.25}},
      {"cardboard", {{{1, 1, 1}, {2.2, 0.3, 0.5}}, 0.05, 0.5, 1500, false, 0.8, 0.025, 0.15}},
      {"glass",
       {{{1, 1, 1}, {2.32, 0.45, 0.6}, {4.25, 0.22, 0.4}, {6.63, 0.1, 0.25}},
        0.5,
        0.15,
        3,
        true,
        2,
        0.003,
        0}},
      {"ceramic",
       {{{1, 1, 1}, {2.61, 0.4, 0.5}, {4.9, 0.18, 0.3}}, 0.18, 0.25, 2.5, true, 1.5, 0.004, 0}},
      {"metal",
       {{{1, 1, 1}, {1.51, 0.55, 0.8}, {2.13, 0.4, 0.6}, {2.78, 0.25, 0.5}, {3.59, 0.15, 0.35}},
        0.45,
        0.2,
        3,
        true,
        1.5,
        0.004,
        0}},
      {"plastic",
       {{{1, 1, 1}, {1.93, 0.3, 0.5}, {3.1, 0.1, 0.3}}, 0.05, 0.4, 3, true, 1.2, 0.003, 0}},
      {"can",
       {{{1, 1, 1}, {1.72, 0.5, 0.6}, {2.93, 0.3, 0.4}, {4.4, 0.15, 0.3}},
        0.12,
        0.35,
        2.5,
        true,
        1.2,
        0.005,
        0}},
  };
  return kMaterials;
}

// Names arrive here either from a Choice list or from the code itself, so an unknown one is a
// programming error and not a RecipeError. The reference stays valid because the table is static.
const Material& MaterialNamed(const std::string& name) {
  for (const auto& [n, m] : Materials()) {
    if (n == name) return m;
  }
  throw std::logic_error("material " + name);
}

// The tone and its noise start together, and the noise follows the gain of the hit. With noise 0
// the burst is skipped and takes no random numbers.
void AddMaterialHit(Buffer& b, Rng& rng, const Material& m, double startSec, double pitch,
                    double decay, double noise, double gain, int rate) {
  Strike st;
  st.freq = pitch;
  st.partials = m.partials;
  st.decay = decay;
  st.attack = 0.0008;
  st.drop = m.drop;
  AddStrike(b, startSec, st, gain, rate);
  if (noise > 0) {
    // A relative centre follows the pitch: wood at 200 Hz has its noise at 5 * 200 = 1000 Hz,
    // while "soft" keeps 450 Hz at any pitch.
    const double fc = m.noiseRelative ? m.noiseFc * pitch : m.noiseFc;
    AddNoiseBurst(b, rng, startSec, m.noiseDecay, std::min(fc, 7000.0), m.noiseQ, gain * noise,
                  rate);
  }
}

// "hits": [[seconds, gain, pitch factor], ...]; the pitch factor may be left out.
struct Hit {
  double t, gain, pitch;
};

// Without the field there is one hit at time 0 with full gain and unchanged pitch. The hits need
// no sorting and may overlap, since each is added to the buffer by itself.
std::vector<Hit> ReadHits(Params& p, double duration) {
  const json* v = p.Get("hits");
  if (!v) return {{0, 1, 1}};
  if (!v->is_array() || v->empty()) p.Fail("field 'hits' must be a non-empty list");
  std::vector<Hit> hits;
  for (const auto& h : *v) {
    if (!h.is_array() || h.size() < 2 || h.size() > 3 ||
        !std::all_of(h.begin(), h.end(), [](const json& x) { return x.is_number(); })) {
      p.Fail("each of 'hits' must be [seconds, gain] or [seconds, gain, pitch factor]");
    }
    Hit hit{h[0].get<double>(), h[1].get<double>(), h.size() == 3 ? h[2].get<double>() : 1.0};
    if (hit.t < 0 || hit.t >= duration || hit.gain <= 0 || hit.gain > 1 || hit.pitch < 0.25 ||
        hit.pitch > 4) {
      p.Fail(
          "a hit lies outside the clip or has a gain outside 0 to 1 or pitch factor outside "
          "0.25 to 4");
    }
    hits.push_back(hit);
  }
  return hits;
}

// ---------------------------------------------------------------------------------------
// Kinds. Each fills a buffer already sized to the node's duration; the caller scales it.

struct Node {
  // The members are references to what RenderNode holds, so a Node is only good for the length of
  // that call.
  Params& p;
  Rng& rng;
  Buffer& out;
  int rate;
  // Taken from the number of samples, so it is the rounded length and may differ slightly from the
  // recipe's number.
  double Duration() const { return static_cast<double>(out.Size()) / rate; }
};

void RefuseLoop(const Node& n, const std::string& kind) {
  // For a layer the flag is set only when it is as long as its looping parent. A whoosh inside a
  // loop is therefore accepted if it has a length of its own, and refused if it takes over the
  // parent's.
  if (n.out.circular) n.p.Fail("kind '" + kind + "' does not loop");
}

// knock / clink: one or more strikes of a material.
void KindStrike(Node& n, const std::vector<std::string>& materials, double defPitch) {
  // The first name in the list is the default: wood for a knock, ceramic for a clink. The default
  // decay and noise depend on this choice, so the material has to be read before them.
  const std::string name = n.p.Choice("material", materials[0], materials);
  const Material& m = MaterialNamed(name);
  const double pitch = n.p.Pitch("pitch", defPitch);
  const double decay = n.p.Num("decay", m.decay, 0.003, 3);
  const double noise = n.p.Num("noise", m.noise, 0, 1);
  for (const Hit& h : ReadHits(n.p, n.Duration())) {
    AddMaterialHit(n.out, n.rng, m, h.t, pitch * h.pitch, decay, noise, h.gain, n.rate);
  }
}

// A UI click: a short bright tick over a soft low body.
void KindClick(Node& n) {
  // The parts follow the pitch: at 1000 Hz the body is a thump at 350 Hz that starts 30% high, and
  // the noise is centred on 3000 Hz. Body sets only the level of the thump.
  const double pitch = n.p.Pitch("pitch", 1000.0);
  const double body = n.p.Num("body", 0.5, 0, 1);
  Strike tick;
  tick.freq = pitch;
  tick.partials = {{1, 1, 1}, {2.7, 0.3, 0.4}};
  tick.decay = 0.015;
  tick.attack = 0.0005;
  AddStrike(n.out, 0, tick, 1, n.rate);
  Strike thump;
  thump.freq = pitch * 0.35;
  thump.partials = {{1, 1, 1}};
  thump.decay = 0.03;
  thump.attack = 0.001;
  thump.drop = 0.3;
  AddStrike(n.out, 0, thump, body, n.rate);
  AddNoiseBurst(n.out, n.rng, 0, 0.002, std::min(pitch * 3, 7000.0), 1.2, 0.15, n.rate);
}

// pop / squeak / tone: one voice gliding through a list of pitches.
void KindGlide(Node& n, const std::string& kind) {
  RefuseLoop(n, kind);
  // The three kinds share the code and differ only in their defaults: a pop decays and starts with
  // a click, a squeak has vibrato and a richer wave, a tone is held.
  const bool pop = kind == "pop", squeak = kind == "squeak";
  const double dur = n.Duration();
  const auto pitches = n.p.Pitches("pitches", std::nullopt);
  const std::string wave = n.p.Choice("wave", squeak ? "soft" : "sine", {"sine", "soft", "hollow"});
  const double attack = n.p.Num("attack", pop ? 0.003 : squeak ? 0.015 : 0.01, 0, dur);
  const double decay = n.p.Num("decay", pop ? dur / 3 : 0.0, 0, 10);
  const double release = n.p.Num("release", std::min(0.03, dur / 4), 0.001, dur);
  const auto vib = n.p.Pair("vibrato", squeak ? std::pair{18.0, 0.3} : std::pair{0.0, 0.0}, {0, 40},
                            {0, 2});  // [rate Hz, depth semitones]
  const double click = n.p.Num("click", pop ? 0.1 : 0.0, 0, 1);

  // The amplitudes of the harmonics, starting with the fundamental: sine, soft and hollow, the
  // last with odd harmonics only. Dividing by their sum keeps the voice within -1 to 1.
  static const std::vector<std::vector<double>> kWaves = {
      {1}, {1, 0.5, 0.25, 0.12}, {1, 0, 0.33, 0, 0.15}};
  const auto& harm = kWaves[wave == "sine" ? 0 : wave == "soft" ? 1 : 2];
  double norm = 0;
  for (double h : harm) norm += h;

  const long len = n.out.Size();
  double phase = 0;
  for (long i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / n.rate;
    const double x = static_cast<double>(i) / len;
    // The pitches are spread evenly over the clip. With three of them, x = 0.75 gives pos 1.5:
    // halfway from the second to the third. A single pitch gives pos 0 throughout and is simply
    // held.
    double pos = x * (pitches.size() - 1);
    const size_t k = std::min(static_cast<size_t>(pos), pitches.size() - 1);
    double frac = pos - k;
    // Eases the glide in and out, so the voice lingers at each listed pitch instead of turning
    // sharply.
    frac = frac * frac * (3 - 2 * frac);
    // Interpolates the ratio, so the glide covers equal musical steps in equal parts: halfway from
    // 300 to 1200 Hz is 600 Hz. The last pitch has no successor and is used as it is.
    double f = k + 1 < pitches.size() ? pitches[k] * std::pow(pitches[k + 1] / pitches[k], frac)
                                      : pitches[k];
    if (vib.first > 0) {
      // The depth is in semitones, hence the division by 12. A depth of 0.3 moves the pitch by at
      // most about 1.7% each way, and the ramp lets the vibrato grow over the first 50 ms.
      f *= std::pow(2.0, vib.second / 12 * std::sin(2 * kPi * vib.first * t) * Rise(t, 0.05));
    }
    // Summed and not computed as f * t, because with a changing f that would make the wave jump.
    phase += 2 * kPi * f / n.rate;
    double v = 0;
    for (size_t h = 0; h < harm.size(); ++h) {
      if (harm[h] > 0 && f * (h + 1) < kMaxPartialHz) v += harm[h] * std::sin(phase * (h + 1));
    }
    double env = Rise(t, attack);
    if (decay > 0 && t > attack) env *= std::exp(-(t - attack) / decay);
    if (t > dur - release) env *= 1 - Rise(t - (dur - release), release);
    n.out.s[i] += env * v / norm;
  }
  if (click > 0) {
    AddNoiseBurst(n.out, n.rng, 0, 0.002, std::min(pitches[0] * 4, 7000.0), 1.0, click, n.rate);
  }
}

// Envelope of a gesture that swells to a peak and dies away.
double Swell(double x, double peak) {
  // Rises from 0 at the start to 1 at the peak and falls back to 0 at x = 1. With peak 0.4, x =
  // 0.2 gives 0.5. The peak must lie strictly between 0 and 1, since both sides divide by it; the
  // recipe fields allow 0.05 to 0.95.
  if (x < peak) return std::pow(std::sin(kPi / 2 * x / peak), 2);
  return std::pow(std::cos(kPi / 2 * (x - peak) / (1 - peak)), 2);
}

// Band-passed noise whose centre sweeps: wipes, cloth, air.
void KindWhoosh(Node& n) {
  RefuseLoop(n, "whoosh");
  const double from = n.p.Num("from", 2000, 60, 9000);
  const double to = n.p.Num("to", 800, 60, 9000);
  const double q = n.p.Num("q", 1.0, 0.3, 10);
  const double peak = n.p.Num("peak", 0.4, 0.05, 0.95);
  const long len = n.out.Size();
  Svf f;
  for (long i = 0; i < len; ++i) {
    const double x = static_cast<double>(i) / len;
    // Sweeps by ratio, evenly to the ear: from 2000 to 800 Hz the middle of the clip is at about
    // 1265 Hz.
    const double fc = from * std::pow(to / from, x);
    n.out.s[i] = Swell(x, peak) * f.Run(n.rng.Noise(), fc, q, n.rate).band;
  }
}

// Paper and plastic: a swarm of tiny noise grains.
void KindCrinkle(Node& n) {
  RefuseLoop(n, "crinkle");
  const double density = n.p.Num("density", 60, 1, 2000);
  const double center = n.p.Num("center", 3500, 200, 8000);
  const double q = n.p.Num("q", 1.0, 0.3, 10);
  const double grain = n.p.Num("grain", 0.004, 0.0005, 0.05);
  const double peak = n.p.Num("peak", 0.3, 0.05, 0.95);
  const double dur = n.Duration();
  std::vector<double> raw(n.out.Size(), 0.0);
  // The grains are gathered in a buffer of their own, so the filters below run once over the sum
  // and not once per grain.
  Buffer grains{std::move(raw), false};
  const int count = std::max(1, static_cast<int>(std::lround(density * dur)));
  for (int c = 0; c < count; ++c) {
    // Grains are denser where the gesture is strong.
    double x = n.rng.Uniform();
    // A place where the gesture is weak is usually drawn again, but only once, and the second draw
    // stands. Some grains still land in quiet spots, where the Swell factor in g makes them faint.
    if (n.rng.Uniform() > Swell(x, peak)) x = n.rng.Uniform();
    const long start = std::lround(x * dur * n.rate);
    const double g = n.rng.Range(0.3, 1.0) * Swell(x, peak);
    const double d = grain * n.rng.Range(0.5, 1.5);
    // Six decay times, after which a grain is down to about a four-hundredth. Grains that run past
    // the end are dropped by Add.
    const long len = std::lround(d * 6 * n.rate);
    for (long i = 0; i < len; ++i) {
      grains.Add(start + i, g * n.rng.Noise() * std::exp(-static_cast<double>(i) / (d * n.rate)));
    }
  }
  Svf band, soft;
  for (long i = 0; i < n.out.Size(); ++i) {
    const double v = band.Run(grains.s[i], center, q, n.rate).band;
    n.out.s[i] = soft.Run(v, 7000, 0.7, n.rate).low;
  }
}

// Rising chirps of small air bubbles in water.
void AddBubbles(Buffer& b, Rng& rng, double perSecond, double low, double high, double rise,
                std::pair<double, double> length, double gain, int rate) {
  const long n = b.Size();
  // The rate times the length in seconds: 30 a second over 2 s makes 60 bubbles. It can round to
  // 0, which leaves the buffer silent.
  const int count = static_cast<int>(std::lround(perSecond * n / rate));
  for (int c = 0; c < count; ++c) {
    const long start = static_cast<long>(rng.Uniform() * n);
    // Spreads the pitches evenly by ratio: between 500 and 2000 Hz about half the bubbles start
    // below 1000 Hz. Both limits must be above zero.
    const double f0 = low * std::pow(high / low, rng.Uniform());
    const double d = rng.Range(length.first, length.second);
    const double a = rng.Range(0.3, 1.0);
    const long len = std::lround(d * 3 * rate);
    double phase = 0;
    for (long i = 0; i < len; ++i) {
      const double t = static_cast<double>(i) / rate;
      // The pitch climbs in a straight line. With rise 0.8 it is 1.8 times the start after d
      // seconds, and the bubble goes on to 3 * d, by which time the envelope has all but silenced
      // it.
      phase += 2 * kPi * f0 * (1 + rise * t / d) / rate;
      b.Add(start + i, gain * a * Rise(t, 0.001) * std::exp(-t / (d * 0.35)) * std::sin(phase));
    }
  }
}

// An amplitude wobble with a whole number of cycles per loop, so it joins at the seam.
double Cycles(const Node& n, double perSecond) {
  // In a loop of 3.3 s, one wobble a second becomes 3 whole cycles; a one-shot keeps 3.3. A loop
  // gets at least one cycle even for a rate of 0, so a caller that means "none" by 0 has to test
  // the rate itself.
  const double c = perSecond * n.Duration();
  return n.out.circular ? std::max(1.0, std::round(c)) : c;
}

std::vector<double> FilteredNoise(Node& n, double lowCut, double highCut, double q = 0.7) {
  std::vector<double> v(n.out.Size());
  // All the noise is drawn before filtering, because on a loop Filter goes over the samples twice
  // and both passes must see the same ones.
  for (double& x : v) x = n.rng.Noise();
  Svf hp, lp;
  Filter(v, n.out.circular, [&](size_t, double x) {
    return lp.Run(hp.Run(x, lowCut, q, n.rate).high, highCut, q, n.rate).low;
  });
  return v;
}

void Normalize(std::vector<double>& v) {
  double p = 0;
  for (double x : v) p = std::max(p, std::abs(x));
  // Silence is left as it is, since dividing by a zero peak would fill the buffer with invalid
  // numbers.
  if (p > 0) {
    for (double& x : v) x /= p;
  }
}

// Running water: a hiss with bubbles on top.
void KindWater(Node& n) {
  const double perSecond = n.p.Num("bubbles", 30, 0, 400);
  const double low = n.p.Num("low", 500, 80, 6000);
  // The lower limit is the low value just read, so a given high cannot fall below it. The same
  // holds for hissHigh further down.
  const double high = n.p.Num("high", 1600, low, 8000);
  const double rise = n.p.Num("rise", 0.8, 0, 3);
  const auto length = n.p.Range("bubbleLength", {0.015, 0.05}, 0.003, 0.3);
  const double hiss = n.p.Num("hiss", 0.35, 0, 1);
  const double hissLow = n.p.Num("hissLow", 400, 20, 8000);
  const double hissHigh = n.p.Num("hissHigh", 3000, hissLow, 9000);
  const auto pulse = n.p.Pair("pulse", {0, 0}, {0, 20}, {0, 1});  // [per second, depth]
  if (perSecond == 0 && hiss == 0) n.p.Fail("water with neither bubbles nor hiss is silent");

  Buffer bubbles{std::vector<double>(n.out.Size(), 0.0), n.out.circular};
  AddBubbles(bubbles, n.rng, perSecond, low, high, rise, length, 1, n.rate);
  // Bubbles and hiss are each brought to a peak of 1 before mixing, so "hiss" is a true balance:
  // 0.35 means 65% bubbles and 35% hiss, however many bubbles there are.
  Normalize(bubbles.s);
  std::vector<double> h = FilteredNoise(n, hissLow, hissHigh);
  Normalize(h);
  const double wobble = Cycles(n, 1.0);
  const double pulses = Cycles(n, pulse.first);
  const long len = n.out.Size();
  for (long i = 0; i < len; ++i) {
    const double x = static_cast<double>(i) / len;
    double amp = 1 + 0.15 * std::sin(2 * kPi * wobble * x);
    // The pulse moves the level between 1 and 1 - depth and starts at full level. The test for
    // zero is needed because Cycles gives a loop at least one pulse.
    if (pulse.first > 0) amp *= 1 - pulse.second * (0.5 - 0.5 * std::cos(2 * kPi * pulses * x));
    n.out.s[i] = amp * ((1 - hiss) * bubbles.s[i] + hiss * h[i]);
  }
}

// Scrubbing, rubbing, wiping: noise shaped by back-and-forth strokes.
void KindScrub(Node& n) {
  const double rate = n.p.Num("rate", 3, 0.2, 20);  // strokes per second
  const double center = n.p.Num("center", 1500, 100, 8000);
  const double spread = n.p.Num("spread", 0.5, 0, 3);  // octaves between stroke directions
  const double q = n.p.Num("q", 0.8, 0.3, 10);
  const double floor = n.p.Num("floor", 0.2, 0, 1);
  const double grit = n.p.Num("grit", 0.2, 0, 1);
  const double squeak = n.p.Num("squeak", 0, 0, 1);
  const double squeakPitch = n.p.Num("squeakPitch", 1800, 200, 6000);
  const double perSecond = n.p.Num("bubbles", 0, 0, 400);

  const long len = n.out.Size();
  const double strokes = Cycles(n, rate);
  // Returns the number of the stroke that sample i falls in and sets phase to the position within
  // it, 0 to 1. With 6 strokes, a sample a quarter of the way through has s = 1.5: stroke 1, phase
  // 0.5.
  auto stroke = [&](long i, double& phase) {
    const double s = strokes * static_cast<double>(i) / len;
    phase = s - std::floor(s);
    return static_cast<long>(std::floor(s));
  };
  std::vector<double> v(len);
  for (long i = 0; i < len; ++i) {
    v[i] = n.rng.Noise();
    // Adds sparse spikes, on average 80 * grit a second: a grit of 0.2 gives about 16. Without
    // grit the extra random number is not drawn.
    if (grit > 0 && n.rng.Uniform() < grit * 80.0 / n.rate) v[i] += n.rng.Range(-6, 6);
  }
  Svf f;
  Filter(v, n.out.circular, [&](size_t i, double x) {
    double ph;
    const long k = stroke(static_cast<long>(i), ph);
    // Even strokes bend the centre up and odd ones down. With centre 1500 and spread 0.5 they
    // reach about 1784 and 1261 Hz. The sine is 0 at both ends of a stroke, so the centre does not
    // jump from one to the next.
    const double dir = (k % 2 == 0) ? 0.5 : -0.5;
    const double fc = center * std::pow(2.0, spread * dir * std::sin(kPi * ph));
    return f.Run(x, fc, q, n.rate).band;
  });
  Normalize(v);
  double sq = 0;
  for (long i = 0; i < len; ++i) {
    double ph;
    stroke(i, ph);
    const double e = std::sin(kPi * ph);
    // The level runs from floor at the ends of a stroke to 1 in its middle.
    double out = (floor + (1 - floor) * e * e) * v[i];
    if (squeak > 0) {
      // The squeak need not complete whole cycles in a loop: its level is 0 at the ends of each
      // stroke, and a loop's seam is such an end.
      sq += 2 * kPi * squeakPitch * (1 + 0.06 * std::sin(kPi * ph)) / n.rate;
      out += squeak * 0.5 * std::pow(e, 4) * std::sin(sq);
    }
    n.out.s[i] = out;
  }
  if (perSecond > 0) {
    Buffer b{std::vector<double>(len, 0.0), n.out.circular};
    AddBubbles(b, n.rng, perSecond, 800, 2500, 0.8, {0.01, 0.04}, 1, n.rate);
    Normalize(b.s);
    for (long i = 0; i < len; ++i) n.out.s[i] += 0.35 * b.s[i];
  }
}

// A vacuum cleaner: motor hum plus air.
void KindVacuum(Node& n) {
  const double pitch = n.p.Num("pitch", 120, 30, 500);
  const double hum = n.p.Num("hum", 0.35, 0, 1);
  const double air = n.p.Num("air", 0.65, 0, 1);
  const double airCutoff = n.p.Num("airCutoff", 1500, 200, 8000);
  const double wobble = n.p.Num("wobble", 0.1, 0, 0.5);
  if (hum == 0 && air == 0) n.p.Fail("vacuum with neither hum nor air is silent");
  const long len = n.out.Size();
  // Whole cycles per loop for every harmonic.
  const double cycles = Cycles(n, pitch);
  std::vector<double> h(len, 0.0);
  for (int k = 1; k <= 16; ++k) {
    // Harmonics stop above 3000 Hz: at 120 Hz all 16 are used, at 500 Hz the first six.
    if (pitch * k > 3000) break;
    const double a = 1.0 / std::pow(k, 1.3);
    for (long i = 0; i < len; ++i) {
      // Counts cycles per clip and not per second. In a loop of 2.005 s, 120 Hz makes 240.6
      // cycles, rounded to 241, so the hum is about 120.2 Hz and each harmonic meets itself at the
      // seam.
      h[i] += a * std::sin(2 * kPi * cycles * k * static_cast<double>(i) / len);
    }
  }
  Normalize(h);
  std::vector<double> a = FilteredNoise(n, 150, airCutoff);
  Normalize(a);
  const double wob = Cycles(n, 0.7);
  for (long i = 0; i < len; ++i) {
    const double x = static_cast<double>(i) / len;
    n.out.s[i] = (1 + wobble * std::sin(2 * kPi * wob * x)) * (hum * h[i] + air * a[i]);
  }
}

// Evenly spaced events: a whole number of them per loop.
std::vector<double> EventTimes(const Node& n, double perSecond, double tail) {
  // Times in seconds. A loop of 2 s at 2.5 a second gets 5 events 0.4 s apart. A one-shot starts
  // no event in its last tail seconds, to leave it room to sound, but always has one at 0. The
  // rate must be above zero.
  std::vector<double> times;
  const double dur = n.Duration();
  if (n.out.circular) {
    const int count = static_cast<int>(Cycles(n, perSecond));
    for (int i = 0; i < count; ++i) times.push_back(dur * i / count);
  } else {
    for (double t = 0; t < dur - tail; t += 1 / perSecond) times.push_back(t);
    if (times.empty()) times.push_back(0);
  }
  return times;
}

// Hammering: a wooden knock with the ring of a nail.
void KindHammer(Node& n) {
  const double rate = n.p.Num("rate", 2.5, 0.2, 20);
  const double pitch = n.p.Pitch("pitch", 220.0);
  const double ping = n.p.Num("ping", 0.4, 0, 1);
  const double pingPitch = n.p.Pitch("pingPitch", 1700.0);
  for (double t : EventTimes(n, rate, 0.05)) {
    // Small random changes of level and pitch keep the blows from sounding identical. The ping
    // follows the level of its knock but keeps its pitch.
    const double g = n.rng.Range(0.85, 1.0);
    AddMaterialHit(n.out, n.rng, MaterialNamed("wood"), t, pitch * n.rng.Range(0.97, 1.03), 0.07,
                   0.3, g, n.rate);
    if (ping > 0) {
      AddMaterialHit(n.out, n.rng, MaterialNamed("metal"), t, pingPitch, 0.09, 0.1, g * ping,
                     n.rate);
    }
  }
}

// A screwdriver: the ratchet's ticks grouped into turns, over a faint whirr.
void KindScrew(Node& n) {
  const double rate = n.p.Num("rate", 12, 1, 60);
  const double pitch = n.p.Pitch("pitch", 2600.0);
  const double turnRate = n.p.Num("turn", 1.5, 0.1, 10);
  const double whirr = n.p.Num("whirr", 0.25, 0, 1);
  const double dur = n.Duration();
  const double turns = Cycles(n, turnRate);
  auto turnEnv = [&](double t) {
    // The squared sine swells once per turn, between 0.3 and 1. With whole turns in a loop both
    // ends are at 0.3, so the seam does not show.
    const double s = std::sin(kPi * turns * t / dur);
    return 0.3 + 0.7 * s * s;
  };
  for (double t : EventTimes(n, rate, 0.02)) {
    AddMaterialHit(n.out, n.rng, MaterialNamed("plastic"), t, pitch * n.rng.Range(0.95, 1.05),
                   0.006, 0.5, turnEnv(t), n.rate);
  }
  if (whirr > 0) {
    std::vector<double> v(n.out.Size());
    for (double& x : v) x = n.rng.Noise();
    Svf f;
    Filter(v, n.out.circular, [&](size_t, double x) { return f.Run(x, 1200, 3, n.rate).band; });
    Normalize(v);
    // Measured once the ticks are in the buffer, so the whirr keeps its proportion to the loudest
    // tick. It must come before the loop below, which changes the buffer.
    const double peak = n.out.Peak();
    for (long i = 0; i < n.out.Size(); ++i) {
      n.out.s[i] += peak * whirr * turnEnv(static_cast<double>(i) / n.rate) * v[i];
    }
  }
}

// Birdsong: calls of a few chirps each, from two birds.
void KindBirds(Node& n) {
  const double calls = n.p.Num("calls", 0.8, 0.05, 10);
  const double pitch = n.p.Num("pitch", 3000, 500, 6000);
  const auto chirps = n.p.Range("chirps", {2, 4}, 1, 12);
  const double dur = n.Duration();
  const int count = std::max(1, static_cast<int>(std::lround(calls * dur)));
  for (int c = 0; c < count; ++c) {
    // One call per slot, loosely placed, so the song never falls silent for long.
    const double span = n.out.circular ? dur : std::max(0.0, dur - 0.6);
    // With 4 calls over 8 s the slots are 2 s wide, and the second call starts between 2 and 3.4
    // s.
    double t = (c + n.rng.Range(0, 0.7)) * span / count;
    const double bird = n.rng.Uniform() < 0.5 ? 1.0 : 0.78;
    const int type = n.rng.Below(3);
    // The 0.999 gives the upper limit its fair share after the cut to a whole number: [2, 4] draws
    // from 2 to 4.999 and yields 2, 3 or 4.
    const int k = static_cast<int>(n.rng.Range(chirps.first, chirps.second + 0.999));
    for (int j = 0; j < k; ++j) {
      const double len = type == 2 ? 0.18 : type == 0 ? 0.07 : 0.05;
      const double a = n.rng.Range(0.4, 1.0);
      const double base = pitch * bird * n.rng.Range(0.95, 1.05);
      const long start = std::lround(t * n.rate);
      const long samples = std::lround(len * n.rate);
      double phase = 0;
      for (long i = 0; i < samples; ++i) {
        const double x = static_cast<double>(i) / samples;
        const double s = static_cast<double>(i) / n.rate;
        // Type 0 falls from 1.3 to 0.8 times the base, type 1 rises over the same span, and type 2
        // trills 12% up and down 35 times a second.
        double f = type == 0   ? base * (1.3 - 0.5 * x)
                   : type == 1 ? base * (0.8 + 0.5 * x)
                               : base * (1 + 0.12 * std::sin(2 * kPi * 35 * s));
        phase += 2 * kPi * f / n.rate;
        const double e = std::sin(kPi * x);
        n.out.Add(start + i, a * e * e * std::sin(phase));
      }
      t += len + n.rng.Range(0.04, 0.09);
    }
  }
}

// Bright scales only the overtones. At 0 they have no amplitude, AddStrike leaves them out, and a
// plain sine remains.
Strike Bell(double freq, double decay, double bright) {
  Strike st;
  st.freq = freq;
  st.decay = decay;
  st.partials = {{1, 1, 1},
                 {2.001, 0.4 * bright, 0.55},
                 {3.0, 0.15 * bright, 0.35},
                 {4.16, 0.1 * bright, 0.15},
                 {5.43, 0.05 * bright, 0.1}};
  st.attack = 0.002;
  st.maxLength = 3;
  return st;
}

void AddSparkle(Node& n, const std::vector<double>& pool, int count, bool rise, double decay,
                double span, double gain) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) times.push_back(n.rng.Uniform() * span);
  // Sorted so that i follows time. Both the rising choice of notes and the fade to 60% of the
  // level depend on x growing along the clip.
  std::sort(times.begin(), times.end());
  for (int i = 0; i < count; ++i) {
    const double x = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    // In a rising sparkle the index follows x with some scatter: with 8 notes, x = 0.5 gives 3 or
    // 4. Near the end the scatter can pass the last note, which the next line corrects.
    size_t idx = rise ? static_cast<size_t>(x * (pool.size() - 1) + n.rng.Range(0, 1.5))
                      : static_cast<size_t>(n.rng.Below(static_cast<int>(pool.size())));
    idx = std::min(idx, pool.size() - 1);
    AddStrike(n.out, times[i], Bell(pool[idx], decay * n.rng.Range(0.7, 1.3), 0.6),
              gain * n.rng.Range(0.5, 1.0) * (1 - 0.4 * x), n.rate);
  }
}

const std::vector<double>& SparklePool() {
  static const std::vector<double> kPool = [] {
    std::vector<double> v;
    for (const char* s : {"C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7"}) v.push_back(*NoteHz(s));
    return v;
  }();
  return kPool;
}

// Bell notes one after another, with an optional shimmer of tiny bells.
void KindChime(Node& n) {
  const auto notes = n.p.Pitches("notes", std::nullopt);
  const double step = n.p.Num("step", 0.08, 0, 2);
  const double decay = n.p.Num("decay", 0.6, 0.02, 3);
  const double bright = n.p.Num("bright", 0.5, 0, 1);
  const double sparkle = n.p.Num("sparkle", 0, 0, 1);
  const double dur = n.Duration();
  // In a one-shot the last note must start inside the clip: four notes with step 0.08 need more
  // than 0.24 s. A loop is exempt because its late notes wrap round to the start.
  if (!n.out.circular && step * (notes.size() - 1) >= dur) {
    n.p.Fail("the notes run past the end of the clip");
  }
  for (size_t i = 0; i < notes.size(); ++i) {
    AddStrike(n.out, step * i, Bell(notes[i], decay, bright), 1.0, n.rate);
  }
  if (sparkle > 0) {
    // A sparkle of 0.5 adds 6 small bells, and the least value above 0 still adds one.
    const int count = std::max(1, static_cast<int>(std::lround(sparkle * 12)));
    AddSparkle(n, SparklePool(), count, false, 0.2, std::max(0.05, dur * 0.6), 0.35);
  }
}

// Only tiny bells, from the given notes or the built-in pool. They start within the first 70% of
// the clip, which leaves the rest for ringing out.
void KindSparkle(Node& n) {
  const auto pool = n.p.Pitches("notes", SparklePool());
  const int count = n.p.Int("count", 12, 1, 200);
  const bool rise = n.p.Bool("rise", false);
  const double decay = n.p.Num("decay", 0.25, 0.02, 2);
  AddSparkle(n, pool, count, rise, decay, n.Duration() * 0.7, 1.0);
}

// ---------------------------------------------------------------------------------------
// Music: tracks of notes ("C5:1 E5:0.5 R:0.5 C4+E4+G4:2", lengths in beats, '|' bar lines
// ignored) played by simple synth voices, plus drum patterns.

struct NoteEvent {
  double beat, beats;
  std::vector<double> freqs;  // empty for a rest
};

// Reads a track into events with running start beats: "C5:1 E5:0.5 R:0.5" gives starts at 0, 1 and
// 1.5 and a total of 2. The notes of a chord share one event. PlanMusic calls it for the total
// alone and KindMusic again for the events.
std::vector<NoteEvent> ParseNotes(const Params& p, const std::string& text, double& total) {
  std::vector<NoteEvent> events;
  std::istringstream in(text);
  std::string tok;
  total = 0;
  while (in >> tok) {
    if (tok == "|") continue;
    const size_t colon = tok.rfind(':');
    if (colon == std::string::npos || colon == 0) {
      p.Fail("note \"" + tok + "\" must be written PITCH:BEATS");
    }
    double beats = 0;
    try {
      size_t used = 0;
      beats = std::stod(tok.substr(colon + 1), &used);
      // stod stops at the first character it cannot use, so "1x" would pass as 1. Leftover
      // characters set the length to 0, which the range check below refuses.
      if (used != tok.size() - colon - 1) beats = 0;
    } catch (const std::exception&) {
      beats = 0;
    }
    if (!(beats > 0 && beats <= 64)) p.Fail("note \"" + tok + "\" has no valid length in beats");
    NoteEvent e{total, beats, {}};
    const std::string pitch = tok.substr(0, colon);
    // A rest still makes an event, without pitches, so that the time moves on.
    if (pitch != "R" && pitch != "-") {
      std::istringstream parts(pitch);
      std::string one;
      while (std::getline(parts, one, '+')) {
        auto hz = NoteHz(one);
        if (!hz) p.Fail("note \"" + tok + "\" has unknown pitch \"" + one + "\"");
        e.freqs.push_back(*hz);
      }
    }
    events.push_back(e);
    total += beats;
  }
  if (events.empty()) p.Fail("a track has no notes");
  return events;
}

// AddVoiceNote and AddDrum test these names in turn and treat whatever is left as "flute" and
// "tick". A new name therefore needs its own branch there, or it will sound like those.
const std::vector<std::string> kVoices = {"bell", "marimba", "pluck", "bass", "pad", "flute"};
const std::vector<std::string> kDrums = {"kick", "shaker", "tick"};

// Only bass, pad and flute hold a note for len seconds. Bell, marimba and pluck ring with their
// own decay, however long the note is written.
void AddVoiceNote(Buffer& b, Rng& rng, const std::string& voice, double t, double freq, double len,
                  double gain, int rate) {
  if (voice == "bell") {
    AddStrike(b, t, Bell(freq, 0.9, 0.45), gain, rate);
  } else if (voice == "marimba") {
    Strike st;
    st.freq = freq;
    st.partials = {{1, 1, 1}, {4.0, 0.25, 0.18}, {10.0, 0.06, 0.06}};
    st.decay = 0.45;
    st.attack = 0.001;
    st.maxLength = 2;
    AddStrike(b, t, st, gain, rate);
  } else if (voice == "pluck") {
    Strike st;
    st.freq = freq;
    for (int k = 1; k <= 8; ++k) {
      st.partials.push_back(
          {static_cast<double>(k), 1 / std::pow(k, 1.2), 1 / (1 + 0.7 * (k - 1))});
    }
    st.decay = 0.8;
    st.attack = 0.002;
    st.maxLength = 2.5;
    AddStrike(b, t, st, gain, rate);
  } else if (voice == "bass") {
    Strike st;
    st.freq = freq;
    st.partials = {{1, 1, 1}, {2, 0.35, 0.6}, {3, 0.12, 0.4}};
    st.decay = 0.5;
    st.attack = 0.005;
    st.gate = len;
    st.release = 0.08;
    AddStrike(b, t, st, gain, rate);
  } else if (voice == "pad") {
    // Two slightly detuned soft tones, held for the note.
    for (double detune : {1.003, 0.997}) {
      Strike st;
      st.freq = freq * detune;
      for (int k = 1; k <= 6; ++k)
        st.partials.push_back({static_cast<double>(k), 0.5 / (k * k), 1});
      // Practically no decay, so the level stays up until the gate closes after len seconds and
      // the release fades it.
      st.decay = 1e6;
      st.attack = 0.25;
      st.gate = len;
      st.release = 0.5;
      st.maxLength = 60;
      AddStrike(b, t, st, gain, rate);
    }
  } else {
    // Flute: breathy, with a vibrato that comes in after the attack.
    const double attack = 0.06, release = 0.12;
    const long start = std::lround(t * rate);
    const long samples = std::lround((len + release) * rate);
    double phase = 0, breath = 0;
    // The factor of a simple low-pass at 3000 Hz, which takes the sharpness out of the breath
    // noise.
    const double breathK = 1 - std::exp(-2 * kPi * 3000.0 / rate);
    for (long i = 0; i < samples; ++i) {
      const double s = static_cast<double>(i) / rate;
      double env = Rise(s, attack);
      if (s > len) env *= 1 - Rise(s - len, release);
      const double vib = 1 + 0.0025 * std::sin(2 * kPi * 5 * s) * Rise(s - 0.2, 0.3);
      phase += 2 * kPi * freq * vib / rate;
      double v = std::sin(phase) + 0.12 * std::sin(2 * phase) + 0.04 * std::sin(3 * phase);
      breath += breathK * (rng.Noise() - breath);
      v += 0.15 * breath;
      b.Add(start + i, gain * env * v);
    }
  }
}

void AddDrum(Buffer& b, Rng& rng, const std::string& voice, double t, double gain, int rate) {
  if (voice == "kick") {
    const long start = std::lround(t * rate);
    const long len = std::lround(0.4 * rate);
    double phase = 0;
    for (long i = 0; i < len; ++i) {
      const double s = static_cast<double>(i) / rate;
      // The pitch of the kick falls from 120 Hz towards 50 Hz, most of the way within the first 60
      // ms.
      phase += 2 * kPi * (50 + 70 * std::exp(-s / 0.03)) / rate;
      // Fades from 0.32 to 0.40 s, where the sample count ends, so the cut is not heard.
      const double tail = 1 - Rise(s - 0.32, 0.08);
      b.Add(start + i, gain * Rise(s, 0.002) * std::exp(-s / 0.12) * tail * std::sin(phase));
    }
  } else if (voice == "shaker") {
    AddNoiseBurst(b, rng, t, 0.035, 5000, 0.8, gain * 2.5, rate);
  } else {
    AddMaterialHit(b, rng, MaterialNamed("wood"), t, 1100, 0.03, 0.3, gain, rate);
  }
}

struct MusicPlan {
  double bpm = 100, beats = 0;
};

// Finds the length of the piece before there is a buffer, because the length decides the buffer's
// size. A track of 4 beats repeated twice and one of 6 beats give 8. It checks just what it needs;
// KindMusic reads each track in full.
MusicPlan PlanMusic(Params& p) {
  MusicPlan plan;
  plan.bpm = p.Num("bpm", std::nullopt, 40, 220);
  const json* tracks = p.Get("tracks");
  if (!tracks || !tracks->is_array() || tracks->empty()) {
    p.Fail("field 'tracks' must be a non-empty list");
  }
  double longest = 0;
  for (size_t i = 0; i < tracks->size(); ++i) {
    const json& tr = (*tracks)[i];
    if (!tr.is_object() || !tr.contains("notes") || !tr["notes"].is_string()) {
      p.Fail("track " + std::to_string(i + 1) + " needs 'notes' text");
    }
    int repeat = 1;
    if (tr.contains("repeat")) {
      if (!tr["repeat"].is_number_integer() || tr["repeat"].get<int>() < 1 ||
          tr["repeat"].get<int>() > 16) {
        p.Fail("track " + std::to_string(i + 1) + ": 'repeat' must be a whole number 1 to 16");
      }
      repeat = tr["repeat"].get<int>();
    }
    double total = 0;
    ParseNotes(p, tr["notes"].get<std::string>(), total);
    longest = std::max(longest, total * repeat);
  }
  plan.beats = p.Num("beats", longest, 1, 512);
  // The small allowance covers rounding in sums of lengths such as 0.1, which may come out a hair
  // above the exact total.
  if (longest > plan.beats + 1e-9) {
    p.Fail("a track is " + Show(longest) + " beats long, longer than the " + Show(plan.beats) +
           " beats of the piece");
  }
  return plan;
}

void KindMusic(Node& n, const MusicPlan& plan) {
  const double beat = 60.0 / plan.bpm;
  // Not tested for null, because PlanMusic has already made sure that the list is there and not
  // empty.
  const json& tracks = *n.p.Get("tracks");
  for (size_t i = 0; i < tracks.size(); ++i) {
    Params tp(tracks[i], n.p.Where() + " (track " + std::to_string(i + 1) + ")");
    const std::string voice = tp.Choice("voice", std::nullopt, kVoices);
    const double gain = tp.Num("gain", 0.5, 0, 2);
    const int repeat = tp.Int("repeat", 1, 1, 16);
    double total = 0;
    const auto events = ParseNotes(tp, tp.Str("notes", std::nullopt), total);
    tp.Finish();
    for (int r = 0; r < repeat; ++r) {
      for (const auto& e : events) {
        for (double f : e.freqs) {
          // Beats to seconds: at 120 bpm a beat is 0.5 s, so beat 1.5 in the second pass of a
          // 4-beat track starts at (4 + 1.5) * 0.5 = 2.75 s. A track shorter than the piece stays
          // silent once its repeats are over.
          AddVoiceNote(n.out, n.rng, voice, (r * total + e.beat) * beat, f, e.beats * beat, gain,
                       n.rate);
        }
      }
    }
  }
  if (const json* drums = n.p.Get("drums")) {
    if (!drums->is_array()) n.p.Fail("field 'drums' must be a list");
    for (size_t i = 0; i < drums->size(); ++i) {
      Params dp((*drums)[i], n.p.Where() + " (drum " + std::to_string(i + 1) + ")");
      const std::string voice = dp.Choice("voice", std::nullopt, kDrums);
      const std::string pattern = dp.Str("pattern", std::nullopt);
      const double step = dp.Num("step", 0.5, 0.125, 8);
      const double gain = dp.Num("gain", 0.3, 0, 2);
      dp.Finish();
      if (pattern.empty() || pattern.find_first_not_of("xo.") != std::string::npos) {
        dp.Fail("field 'pattern' must be made of x (hit), o (soft hit) and . (rest)");
      }
      // The pattern repeats to fill the piece: 8 beats at step 0.5 make 16 steps, so "x.o." plays
      // four times. The small allowance keeps a quotient like 15.9999999999 from losing a step.
      const int steps = static_cast<int>(std::floor(plan.beats / step + 1e-9));
      for (int s = 0; s < steps; ++s) {
        const char c = pattern[s % pattern.size()];
        if (c == '.') continue;
        AddDrum(n.out, n.rng, voice, s * step * beat, gain * (c == 'o' ? 0.5 : 1.0), n.rate);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------

const std::vector<std::string> kKinds = {"chime",  "sparkle", "pop",   "squeak", "tone",  "click",
                                         "whoosh", "crinkle", "knock", "clink",  "water", "scrub",
                                         "vacuum", "hammer",  "screw", "birds",  "music", "layers"};

// Declared ahead because KindLayers and RenderNode call each other. parent is null for the clip
// itself, and topLoop counts only then.
Buffer RenderNode(Params& p, Rng& rng, const Buffer* parent, bool topLoop);

// Sounds made of other sounds: {"layers": [{"at": seconds, "gain": g, "kind": ...}, ...]}.
void KindLayers(Node& n) {
  const json* layers = n.p.Get("layers");
  if (!layers || !layers->is_array() || layers->empty()) {
    n.p.Fail("field 'layers' must be a non-empty list");
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    Params lp((*layers)[i], n.p.Where() + " (layer " + std::to_string(i + 1) + ")");
    const double at = lp.Num("at", 0.0, 0, n.Duration());
    const double gain = lp.Num("gain", 1.0, 0, 1);
    // The layer comes back with a peak of 1, so its gain is its real peak level in the mix. It
    // draws from the same Rng, so changing one layer can change the noise in those after it.
    Buffer b = RenderNode(lp, n.rng, &n.out, false);
    const long start = std::lround(at * n.rate);
    // In a loop, what runs past the end is carried to the start; in a one-shot it is cut off.
    for (long k = 0; k < b.Size(); ++k) n.out.Add(start + k, gain * b.s[k]);
  }
}

Buffer RenderNode(Params& p, Rng& rng, const Buffer* parent, bool topLoop) {
  const int rate = kSampleRate;
  const std::string kind = p.Choice("kind", std::nullopt, kKinds);
  MusicPlan plan;
  double duration = 0;
  const bool wantsLoop = parent ? parent->circular : topLoop;
  if (kind == "music") {
    plan = PlanMusic(p);
    duration = plan.beats * 60 / plan.bpm;
    // A loop's last notes ring on at its start; a one-shot piece needs room for them.
    const double tail = p.Num("tail", 1.0, 0, 5);
    if (wantsLoop && p.Get("tail")) p.Fail("a loop has no tail");
    if (!wantsLoop) duration += tail;
  } else {
    std::optional<double> def;
    // A layer without a duration is as long as its parent; a clip of its own must state one.
    if (parent) def = static_cast<double>(parent->Size()) / rate;
    duration = p.Num("duration", def, 0.01, 30);
  }
  Buffer out;
  out.s.assign(std::max(1L, std::lround(duration * rate)), 0.0);
  // A layer is rendered as a loop only if it is exactly as long as its looping parent. A shorter
  // one is an ordinary sound, which KindLayers places on the circle.
  out.circular = parent ? parent->circular && out.Size() == parent->Size() : topLoop;

  const double fadeIn = p.Num("fadeIn", 0, 0, duration);
  const double fadeOut = p.Num("fadeOut", 0, 0, duration);
  if (out.circular && (fadeIn > 0 || fadeOut > 0)) p.Fail("fades would break the loop");

  Node n{p, rng, out, rate};
  if (kind == "chime")
    KindChime(n);
  else if (kind == "sparkle")
    KindSparkle(n);
  else if (kind == "pop" || kind == "squeak" || kind == "tone")
    KindGlide(n, kind);
  else if (kind == "click")
    KindClick(n);
  else if (kind == "whoosh")
    KindWhoosh(n);
  else if (kind == "crinkle")
    KindCrinkle(n);
  else if (kind == "knock")
    KindStrike(n, {"wood", "soft", "cardboard"}, 200);
  else if (kind == "clink")
    KindStrike(n, {"ceramic", "glass", "metal", "plastic", "can"}, 1200);
  else if (kind == "water")
    KindWater(n);
  else if (kind == "scrub")
    KindScrub(n);
  else if (kind == "vacuum")
    KindVacuum(n);
  else if (kind == "hammer")
    KindHammer(n);
  else if (kind == "screw")
    KindScrew(n);
  else if (kind == "birds")
    KindBirds(n);
  else if (kind == "music")
    KindMusic(n, plan);
  else
    KindLayers(n);
  // Comes after the kind's function, because only then has each field it understands been asked
  // for.
  p.Finish();

  const long len = out.Size();
  for (long i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / rate;
    double e = Rise(t, fadeIn);
    // The test is needed because Rise treats a length of 0 as already risen, and 1 - Rise would
    // then silence the whole clip.
    if (fadeOut > 0) e *= 1 - Rise(t - (duration - fadeOut), fadeOut);
    out.s[i] *= e;
  }
  const double peak = out.Peak();
  // The peak is divided by next, so it has to be finite and clearly above zero.
  if (!(peak > 1e-9) || !std::isfinite(peak)) p.Fail("renders silence");
  out.Scale(1 / peak);
  return out;
}

// A small room, so chimes and music do not sound dry. For a loop the room is filled by one
// pass over the loop first, so the tail of its end rings into its start.
void AddRoom(Buffer& b, double mix, int rate) {
  struct Comb {
    std::vector<double> buf;
    size_t idx = 0;
    double store = 0;
    // A delay line that feeds itself. Each round keeps at most 0.78 of the signal, so the echo
    // dies out, and store blends in the previous value, so high tones fade sooner than low ones.
    double Run(double x) {
      const double y = buf[idx];
      store = y * 0.7 + store * 0.3;
      buf[idx] = x + store * 0.78;
      idx = (idx + 1) % buf.size();
      return y;
    }
  };
  struct AllPass {
    std::vector<double> buf;
    size_t idx = 0;
    double Run(double x) {
      const double y = buf[idx];
      buf[idx] = x + y * 0.5;
      idx = (idx + 1) % buf.size();
      return y - x;
    }
  };
  auto sized = [&](int n) {
    // The delays are given in samples at 44100 Hz and scaled to the actual rate; at 22050 Hz, 1557
    // becomes 779. At least one sample is kept, since the index is taken modulo the size.
    return std::vector<double>(std::max(1L, std::lround(n * rate / 44100.0)), 0.0);
  };
  std::vector<Comb> combs;
  for (int d : {1557, 1617, 1491, 1422}) combs.push_back({sized(d)});
  std::vector<AllPass> passes;
  for (int d : {556, 441}) passes.push_back({sized(d)});
  // The four combs run side by side and are averaged, then pass through the all-pass filters one
  // after the other. The dry sound stays at full level and mix only adds to it.
  auto step = [&](size_t, double x) {
    double wet = 0;
    for (auto& c : combs) wet += c.Run(x);
    wet *= 0.25;
    for (auto& a : passes) wet = a.Run(wet);
    return x + mix * wet;
  };
  Filter(b.s, b.circular, step);
}

// Clip paths become file paths under the output folder; nothing may point outside it.
void CheckClipPath(const std::string& where, const std::string& path) {
  if (path.empty()) Fail(where, "empty path");
  if (path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find(':') != std::string::npos) {
    Fail(where, "path must be relative, with '/' between folders");
  }
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f) Fail(where, "path holds a control character");
  }
  // The added slash makes a trailing one visible: "a/" becomes "a//" and yields an empty part,
  // which getline would otherwise not report.
  std::istringstream parts(path + "/");
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == "..") {
      Fail(where, "path has an empty, '.' or '..' folder");
    }
  }
}

}  // namespace

// Renders one recipe entry to samples at its requested peak level. The order matters: the room is
// added first, then the ends are faded, and the level is set last. Throws RecipeError for a bad
// field.
std::vector<int16_t> RenderClip(const json& recipe) {
  if (!recipe.is_object() || !recipe.contains("path") || !recipe["path"].is_string()) {
    throw RecipeError("recipe entry: needs a 'path' text");
  }
  const std::string path = recipe["path"].get<std::string>();
  CheckClipPath(path, path);
  Params p(recipe, path);
  // Read only to mark the field as known; otherwise Finish would refuse it.
  p.Get("path");
  const bool loop = p.Bool("loop", false);
  const double level = p.Num("level", -6, -40, -1);  // peak, dBFS
  const double reverb = p.Num("reverb", 0, 0, 0.6);
  const int seed = p.Int("seed", 1, 0, 1000000);
  // The path is part of the seed, so equal recipes under different paths get different noise, and
  // renaming a clip changes how it sounds. A seed of 0 leaves the path's hash alone.
  Rng rng(Hash(path) ^ (static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull));

  Buffer b = RenderNode(p, rng, nullptr, loop);
  if (reverb > 0) AddRoom(b, reverb, kSampleRate);
  if (!loop) {
    // No click where a one-shot starts or is cut.
    const long len = b.Size();
    // The closing fade takes 10 ms, or a fifth of the clip if that is shorter: a clip of 20 ms
    // fades over 4 ms.
    const double in = 0.001, out = std::min(0.01, 0.2 * len / kSampleRate);
    for (long i = 0; i < len; ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      b.s[i] *= Rise(t, in) * (1 - Rise(t - (static_cast<double>(len) / kSampleRate - out), out));
    }
  }
  // Measured again because the room and the fades may have moved the peak away from 1.
  const double peak = b.Peak();
  if (!(peak > 1e-9)) Fail(path, "renders silence");
  // Level -6 gives a factor of about 0.501 and a peak near 16422.
  const double target = 32767.0 * std::pow(10.0, level / 20);
  std::vector<int16_t> samples(b.s.size());
  for (size_t i = 0; i < b.s.size(); ++i) {
    samples[i] =
        static_cast<int16_t>(std::clamp(std::lround(b.s[i] / peak * target), -32767L, 32767L));
  }
  return samples;
}

std::filesystem::path ClipFile(const std::filesystem::path& outDir, const std::string& clipPath) {
  // The names are UTF-8 (one holds a Cyrillic letter); say so, whatever the platform.
  const std::string name = clipPath + ".wav";
  return outDir / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

void WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples,
              int sampleRate) {
  std::string bytes;
  // The bytes are put out lowest first by hand, so the file is the same whatever the byte order of
  // the machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
  };
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
  bytes += "RIFF";
  // The size field leaves out its own 4 bytes and the 4 before it. 100 samples make 200 bytes of
  // data, a value of 236 here and a file of 244 bytes.
  u32(36 + dataSize);
  bytes += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(sampleRate));
  // Bytes per second: one channel of two bytes per sample. The next two fields are the bytes per
  // sample frame and the bits per sample.
  u32(static_cast<uint32_t>(sampleRate * 2));
  u16(2);
  u16(16);
  bytes += "data";
  u32(dataSize);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, so that an error while the last bytes are flushed is noticed as well.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Works in two passes: every clip is rendered before the first file is written, so an error in any
// recipe leaves the output folder untouched. In return all samples are held in memory at once.
// Returns the number of clips, which is 0 for an empty list.
int GenerateAll(const std::filesystem::path& recipesPath, const std::filesystem::path& outDir) {
  const std::string file = recipesPath.string();
  std::ifstream in(recipesPath, std::ios::binary);
  if (!in) throw RecipeError(file + ": cannot be read");
  json doc;
  try {
    doc = json::parse(in, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    throw RecipeError(file + ": " + e.what());
  }
  // Exactly one key is allowed, so a stray or misspelt one beside "clips" is reported.
  if (!doc.is_object() || doc.size() != 1 || !doc.contains("clips") || !doc["clips"].is_array()) {
    throw RecipeError(file + ": must hold one object {\"clips\": [...]}");
  }
  std::set<std::string> seen;
  std::vector<std::pair<std::string, std::vector<int16_t>>> clips;
  const json& list = doc["clips"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
      throw RecipeError(file + ": entry " + std::to_string(i + 1) + " needs a 'path' text");
    }
    const std::string path = entry["path"].get<std::string>();
    // Two entries with one path would write the same file, and the later would replace the
    // earlier.
    if (!seen.insert(path).second) Fail(path, "listed twice");
    clips.emplace_back(path, RenderClip(entry));
  }
  for (const auto& [path, samples] : clips) {
    const auto target = ClipFile(outDir, path);
    std::filesystem::create_directories(target.parent_path());
    WriteWav(target, samples, kSampleRate);
  }
  return static_cast<int>(clips.size());
}

}  // namespace soundgen
