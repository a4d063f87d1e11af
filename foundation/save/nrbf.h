// The object graph of a .NET binary-formatter stream (MS-NRBF), as read and written here.
// Names and texts are views: into the bytes read, or into storage the writer's caller keeps.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// Size in bytes of a fixed-size primitive; 0 for Char and Decimal (variable) and invalid codes.
int FixedSize(PrimitiveType type);

struct MemberInfo {
  std::string_view name;
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
  std::string_view className;                     // SystemClass and Class
  int32_t libraryId = 0;                          // Class
};

struct ClassInfo {
  std::string_view name;
  int32_t libraryId = 0;  // 0 for a system class
  bool system = false;
  std::vector<MemberInfo> members;
};

// A member value. Inline is an object record written in place (strings, boxed values);
// Ref is a MemberReference record naming an object written elsewhere.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Inline, Ref };
  Kind kind = Kind::Null;
  PrimitiveType primitive = PrimitiveType::None;
  uint64_t bits = 0;      // fixed-size primitives, little-endian value bits
  std::string_view text;  // Char and Decimal primitives, as written
  int32_t id = 0;         // Ref: the object id; Inline: index into Graph::objects
};

struct Object {
  enum class Kind : uint8_t { String, Class };
  Kind kind = Kind::Class;
  bool withMetadata = true;  // a class record that carries its member list (else ClassWithId)
  int32_t id = 0;
  int32_t metadataId = 0;   // ClassWithId: the object whose record carried the member list
  uint32_t classIndex = 0;  // into Graph::classes
  std::string_view text;    // String
  std::vector<Value> values;
};

struct Library {
  int32_t id = 0;
  std::string_view name;
};

// One top-level record in stream order (header and message end are implied).
struct Item {
  enum class Kind : uint8_t { Library, Object };
  Kind kind;
  uint32_t index;  // into libraries or objects
};

struct Graph {
  int32_t rootId = 1;
  int32_t headerId = -1;
  std::vector<Library> libraries;
  std::vector<ClassInfo> classes;
  std::vector<Object> objects;  // top-level and inline objects
  std::vector<Item> order;
  std::unordered_map<int32_t, uint32_t> ids;  // object id -> index, filled by the reader

  // Index of the object with that id, or nothing (needs `ids`).
  std::optional<uint32_t> Find(int32_t id) const;
  const ClassInfo& ClassOf(const Object& o) const { return classes[o.classIndex]; }
  std::string_view LibraryName(int32_t id) const;  // empty when unknown
};

}  // namespace nrbf
