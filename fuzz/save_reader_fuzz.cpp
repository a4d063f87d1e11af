// Fuzz target for the save-file reader (clang libFuzzer; built by tools/fuzz.sh). The seed
// corpus in fuzz/corpus/save_reader/ also runs as an ordinary test through this entry point.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/core/log.h"
#include "foundation/save/nrbf_reader.h"
#include "foundation/save/nrbf_writer.h"
#include "foundation/save/save_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  static const bool quiet = [] {
    engine::Log::SetEcho(false);  // one rejected input after another
    return true;
  }();
  (void)quiet;
#endif
  std::span<const uint8_t> bytes(data, size);

  // Whatever the reader accepts must come back unchanged through the writer.
  if (auto decoded = DecodeGameData(bytes)) {
    auto written = EncodeGameData(*decoded);
    auto again = DecodeGameData(written);
    if (!again || EncodeGameData(*again) != written) std::abort();
  }

  // The same for the bare graph, with any class name allowed.
  nrbf::Limits limits;
  if (auto graph = nrbf::Read(bytes, {}, limits, nullptr)) {
    (void)nrbf::IsAcyclic(*graph);
    auto written = nrbf::Write(*graph);
    auto again = nrbf::Read(written, {}, limits, nullptr);
    if (!again || nrbf::Write(*again) != written) std::abort();
  }
  return 0;
}
