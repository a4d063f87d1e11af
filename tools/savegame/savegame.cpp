// savegame dump FILE      prints both records as JSON, members named as the file names them
// savegame rewrite IN OUT decodes IN and encodes OUT with the game's reader and writer, nothing
//                         else (no load-time bookkeeping)
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "foundation/save/save_codec.h"

namespace {

using Json = nlohmann::ordered_json;

// False with the reason when the file cannot be had; a folder or a pipe is no save file.
bool ReadFile(const char* path, std::vector<uint8_t>& out, std::string& why) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = "not a file";
    return false;
  }
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      why = "cannot be opened";
      return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) why = "read error";
    return !in.bad();
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

// Builds the JSON tree; floats go through their shortest text so 8.6 prints as 8.6.
class JsonVisitor : public SaveMemberVisitor {
 public:
  Json root = Json::object();

  void BeginRecord(std::string_view member, std::string_view) override {
    Json& parent = *stack_.back();
    parent[std::string(member)] = Json::object();
    stack_.push_back(&parent[std::string(member)]);
  }
  void EndRecord() override { stack_.pop_back(); }
  void Boolean(std::string_view m, bool v) override { Set(m, v); }
  void Int32(std::string_view m, int32_t v) override { Set(m, v); }
  void Int64(std::string_view m, int64_t v) override { Set(m, v); }
  void Single(std::string_view m, float v) override {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    Set(m, std::stod(std::string(buf, r.ptr)));  // inf and nan come out as JSON null
  }
  void String(std::string_view m, const std::optional<std::string>& v) override {
    if (v)
      Set(m, *v);
    else
      Set(m, nullptr);
  }
  void Enum(std::string_view m, std::string_view, int32_t v) override { Set(m, v); }

 private:
  template <class T>
  void Set(std::string_view m, T&& v) {
    (*stack_.back())[std::string(m)] = std::forward<T>(v);
  }
  std::vector<Json*> stack_{&root};
};

int Usage() {
  std::fprintf(stderr, "usage: savegame dump FILE\n       savegame rewrite IN OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEcho(false);  // the reason is printed below, once
  if (argc < 3) return Usage();
  std::string command = argv[1];
  if ((command == "dump" && argc != 3) || (command == "rewrite" && argc != 4) ||
      (command != "dump" && command != "rewrite"))
    return Usage();
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadFile(argv[2], bytes, why)) {
    std::fprintf(stderr, "savegame: cannot read %s (%s)\n", argv[2], why.c_str());
    return 1;
  }
  std::string error;
  auto data = DecodeGameData(bytes, &error);
  if (!data) {
    std::fprintf(stderr, "savegame: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  if (command == "dump") {
    JsonVisitor v;
    VisitGameData(*data, v);
    std::cout << v.root.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    return 0;
  }
  std::vector<uint8_t> out = EncodeGameData(*data);
  std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "savegame: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
