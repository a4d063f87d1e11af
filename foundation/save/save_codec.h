// The save file "<package id>.gd": GameData as an MS-NRBF object graph, byte-compatible with
// the phone platform's own binary formatter.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/game_data.h"

// Reads a save file. A damaged or foreign file gives nothing, logs one error and sets `error`
// (when given); callers need not log again. Class-typed members that are null keep their
// default record; null strings stay null; bytes after the graph's end are ignored. A class whose
// members differ from this game's list loads what matches (the rest keeps its default) with one
// warning naming each unknown and each missing member; `differences` (when given) gets that
// text, so the caller can keep the original file. Never throws.
std::optional<GameData> DecodeGameData(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                       std::string* differences = nullptr);

// Writes the graph exactly as the phone platform's formatter lays it out.
std::vector<uint8_t> EncodeGameData(const GameData& data);

// Walks a record's members in file order under their file names (both copies of a protected
// field), with nested records opened in place. For tools and tests.
class SaveMemberVisitor {
 public:
  virtual ~SaveMemberVisitor() = default;
  virtual void BeginRecord(std::string_view member, std::string_view className) = 0;
  virtual void EndRecord() = 0;
  virtual void Boolean(std::string_view member, bool value) = 0;
  virtual void Int32(std::string_view member, int32_t value) = 0;
  virtual void Int64(std::string_view member, int64_t value) = 0;
  virtual void Single(std::string_view member, float value) = 0;
  virtual void String(std::string_view member, const std::optional<std::string>& value) = 0;
  virtual void Enum(std::string_view member, std::string_view enumName, int32_t value) = 0;
};
void VisitGameData(const GameData& data, SaveMemberVisitor& visitor);
