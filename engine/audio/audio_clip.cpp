/*
 * Turns WAVE bytes into interleaved 16-bit clips and back, and hooks the ".wav" loader into the
 * resource system. LoadClip reads a whole file and hands it to FromWav, which walks the chunks,
 * validates the format and converts each sample through ToS16. A failure there is thrown, and
 * LoadClip turns it into a logged error and a short silent clip. ToWav goes the other way and
 * writes a plain 16-bit PCM file whatever the source format was.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

// Assembles little-endian bytes one by one, so p needs no alignment, but four bytes must be
// readable. The top byte is widened to uint32_t before its shift because a plain int would
// overflow for values from 0x80 up.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Reads one sample of bits / 8 bytes; FromWav admits only supported format and width pairs, so the
// default case means 32-bit PCM. Wider samples keep their top 16 bits without rounding: the 24-bit
// bytes 56 34 12 (hex) give 0x1234.
int16_t ToS16(const uint8_t* p, int format, int bits) {
  if (format == 3) {  // IEEE float
    float f;
    std::memcpy(&f, p, 4);
    // Overshooting samples are limited before the cast, where they would not fit: 1.5 becomes
    // 32767, and -1 becomes -32767.
    f = std::clamp(f, -1.0f, 1.0f);
    return static_cast<int16_t>(f * 32767.0f);
  }
  switch (bits) {
    case 8:
      return static_cast<int16_t>((int(p[0]) - 128) << 8);  // 8-bit WAVE is unsigned
    case 16:
      return static_cast<int16_t>(U16(p));
    case 24:
      return static_cast<int16_t>(p[1] | p[2] << 8);
    default:
      return static_cast<int16_t>(p[2] | p[3] << 8);
  }
}

std::shared_ptr<AudioClip> LoadClip(const std::string& name, const std::string& file) {
  std::string problem;
  if (file.empty()) {
    problem = "no sound file \"" + name + ".wav\" under the resources folders";
  } else {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // A file that failed to open has its fail bit set without the end-of-file bit, which leads
    // here. The buffer iterators set no end-of-file bit themselves, so an ordinary full read
    // leaves the stream good.
    if (!in.good() && !in.eof()) {
      problem = file + ": can't read the file";
    } else {
      try {
        return AudioClip::FromWav(name, bytes);
      } catch (const std::exception& e) {
        problem = file + ": " + e.what();
      }
    }
  }
  Log::Error("AudioClip \"" + name + "\": " + problem + "; it plays as silence");
  return AudioClip::Silent(name, AudioClip::kSilentLength);
}

// Exists for its initialiser, which registers the loader during static initialisation; the value
// itself is not read.
const bool registered = [] {
  Resources::RegisterLoader<AudioClip>({".wav"}, LoadClip);
  return true;
}();

}  // namespace

bool AudioClip::silent() const {
  // A clip with no samples counts as silent too, since all_of is true for an empty range.
  return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
}

std::shared_ptr<AudioClip> AudioClip::Silent(const std::string& name, float length) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->length = length;
  c->samples.assign(static_cast<size_t>(length * c->frequency), 0);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name,
                                              const std::vector<uint8_t>& bytes) {
  const uint8_t* d = bytes.data();
  const size_t n = bytes.size();
  // Twelve bytes cover the RIFF tag, its size and the WAVE tag. The size field is not compared
  // with the real length.
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    throw std::runtime_error("not a WAVE file");
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  // Each chunk is a four-byte id, a four-byte size and a body. The walk ends at the data chunk, so
  // a format chunk placed after it is not seen and the file is rejected.
  for (size_t pos = 12; pos + 8 <= n;) {
    uint32_t size = U32(d + pos + 4);
    const uint8_t* body = d + pos + 8;
    size_t avail = n - pos - 8;
    if (std::memcmp(d + pos, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) throw std::runtime_error("the format chunk is cut short");
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      bits = U16(body + 14);
      // The extensible form keeps the actual format code at offset 24 of the chunk, hence the 26
      // bytes. A shorter chunk keeps 0xFFFE and fails the format check below.
      if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(body + 24);  // extensible
    } else if (std::memcmp(d + pos, "data", 4) == 0) {
      data = body;
      dataSize = std::min<size_t>(size, avail);  // a truncated file keeps what it has
      break;
    }
    // Checked before moving on, so a size larger than the remaining bytes ends the walk. Bodies
    // are padded to even length: a 5-byte body advances pos by 14.
    if (size > avail) break;
    pos += 8 + size + (size & 1);
  }
  if (!format) throw std::runtime_error("no format chunk");
  if (!data) throw std::runtime_error("no data chunk");
  bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == 3 && bits == 32;
  if (!pcm && !flt)
    throw std::runtime_error("unsupported sample format " + std::to_string(format) + " with " +
                             std::to_string(bits) + " bits (PCM or 32-bit float expected)");
  if (channels < 1 || channels > 8) throw std::runtime_error("bad channel count");
  if (rate < 1000 || rate > 384000) throw std::runtime_error("bad sample rate");
  const size_t width = static_cast<size_t>(bits / 8);
  // Only whole frames count: 10 bytes of 16-bit stereo hold two 4-byte frames, and the last 2
  // bytes are dropped. The checks above keep the divisor from being zero.
  const size_t frames = dataSize / (width * channels);
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->frequency = static_cast<int>(rate);
  c->channels = channels;
  c->samples.resize(frames * channels);
  for (size_t i = 0; i < c->samples.size(); ++i)
    c->samples[i] = ToS16(data + i * width, format, bits);
  c->length = static_cast<float>(static_cast<double>(frames) / rate);
  return c;
}

std::vector<uint8_t> AudioClip::ToWav() const {
  std::vector<uint8_t> out;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own tag and size field, so 36 of the 44 header bytes are counted.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(frequency));
  Put32(out, static_cast<uint32_t>(frequency * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace engine
