// Save file: encoding and decoding the GameData record of a played game.
#include "bench/bench.h"
#include "foundation/save/save_codec.h"

namespace {

// Both figures use this record, so encoding and decoding are measured on the same data. Fields not
// set here keep their defaults.
GameData PlayedRecord() {
  GameData d;
  d.gameConfig._adUseNativeBannerHeight = 150;
  d.gameConfig.FTUE_Room = "Bedroom";
  d.gameConfig.bundleVersion = 120;
  d.gameConfig._rewardByAd = 650;
  d.userData.countryCode = "FR";
  d.userData._totalSoftCurrency = 35;
  d.userData._session = 4;
  d.userData._abTesting = "C";
  d.userData.user_id = "player-7";
  return d;
}

constexpr int kBatch = 1000;

}  // namespace

BENCH_FIGURE(save_encode) {
  const GameData d = PlayedRecord();
  // The sum is tested after the timing, which gives the results a use and keeps the optimiser from
  // dropping the calls.
  size_t sink = 0;
  double ms = bench::MedianMs(15, [&] {
    for (int i = 0; i < kBatch; ++i) sink += EncodeGameData(d).size();
  });
  if (sink == 0) std::printf("?\n");
  // The median covers a whole batch: 2 ms for 1,000 encodings prints as 2 us each.
  bench::Print("save_encode", ms * 1000.0 / kBatch, "us");
}

BENCH_FIGURE(save_decode) {
  const std::vector<uint8_t> bytes = EncodeGameData(PlayedRecord());
  size_t sink = 0;
  double ms = bench::MedianMs(15, [&] {
    for (int i = 0; i < kBatch; ++i) sink += DecodeGameData(bytes)->userData._session;
  });
  if (sink == 0) std::printf("?\n");
  bench::Print("save_decode", ms * 1000.0 / kBatch, "us");
}
