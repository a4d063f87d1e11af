/*
 * Parses an NRBF byte stream into a Graph by recursive descent, and tests a finished graph for
 * loops. Run reads the header, then hands top-level records to Library or Object_; Object_
 * registers the object and calls MemberValues, which calls Object_ again for records written in
 * place. The methods share the cursor p_ and the tables in g_, which grow during the recursion, so
 * objects and classes are addressed by index across nested reads. Failure travels up as false,
 * with the first reason kept in error_. Texts in the graph are views into the input, which must
 * outlive it.
 */
#include "foundation/save/nrbf_reader.h"

#include <algorithm>
#include <unordered_set>

namespace nrbf {
namespace {

// The smallest record that can define an object (a string: type, id, empty length), so that a
// forward reference can only be honoured while that many bytes per open reference remain.
constexpr size_t kMinObjectRecord = 6;

// Accepts just the codes that Reader::Primitive has a branch for: those with a fixed size, plus
// Char and Decimal, whose length comes from the data. The two must change together.
bool ValidPrimitive(uint8_t code) {
  auto t = static_cast<PrimitiveType>(code);
  return FixedSize(t) > 0 || t == PrimitiveType::Char || t == PrimitiveType::Decimal;
}

// Run is called once, then graph() or error() is read. The input span, the class list and the
// limits are borrowed, so they must outlive the reader.
class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, std::span<const std::string_view> allowed,
         const Limits& limits)
      : begin_(bytes.data()),
        p_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        allowed_(allowed),
        limits_(limits) {}

  bool Run();
  Graph& graph() { return g_; }
  const std::string& error() const { return error_; }
  size_t consumed() const { return static_cast<size_t>(p_ - begin_); }

 private:
  size_t Left() const { return static_cast<size_t>(end_ - p_); }
  // Keeps the first reason, with the cursor's offset at that moment. Fields are often consumed
  // before they are judged, so the offset may lie just past the bad one.
  bool Fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at byte " + std::to_string(p_ - begin_);
    return false;
  }
  bool Need(size_t n) { return Left() >= n || Fail("truncated"); }
  bool U8(uint8_t& v) {
    if (!Need(1)) return false;
    v = *p_++;
    return true;
  }
  // Assembled low byte first, so neither the host's byte order nor alignment matters: 2C 01 00 00
  // gives 0x2C + 1 * 256 = 300.
  bool I32(int32_t& v) {
    if (!Need(4)) return false;
    uint32_t u =
        uint32_t(p_[0]) | uint32_t(p_[1]) << 8 | uint32_t(p_[2]) << 16 | uint32_t(p_[3]) << 24;
    p_ += 4;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool Text(std::string_view& s);
  // An empty list lifts the restriction, and every class name passes.
  bool Allowed(std::string_view name) const {
    return allowed_.empty() || std::find(allowed_.begin(), allowed_.end(), name) != allowed_.end();
  }
  bool HasLibrary(int32_t id) const {
    return std::any_of(g_.libraries.begin(), g_.libraries.end(),
                       [&](const nrbf::Library& l) { return l.id == id; });
  }
  bool Library(bool inline_);
  bool ClassHeader(RecordType type, Object& o);
  bool Object_(RecordType type, int depth, bool topLevel, uint32_t& index);
  bool Primitive(PrimitiveType type, Value& v);
  bool MemberValues(uint32_t ci, int depth, std::vector<Value>& values);
  bool Register(int32_t id, uint32_t index);
  bool Reference(int32_t id);

  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
  std::span<const std::string_view> allowed_;
  const Limits& limits_;
  Graph g_;
  std::string error_;
  std::unordered_map<int32_t, uint32_t> metadata_;  // id of a record with a member list -> class
  // Ids referred to but not yet defined. Register takes them out, and Run fails if one is left at
  // the end.
  std::unordered_set<int32_t> unresolved_;
  size_t members_ = 0;
  size_t values_ = 0;
  size_t topOrderPos_ = 0;  // where libraries met inside the current top-level object go
};

// Seven bits per byte, low group first, top bit set while more follow: AC 02 gives 0x2C + 2 * 128
// = 300.
bool Reader::Text(std::string_view& s) {
  // 7-bit encoded length, at most five bytes, fitting in 31 bits.
  uint32_t len = 0;
  for (int shift = 0;; shift += 7) {
    uint8_t b;
    if (!U8(b)) return false;
    // The fifth byte starts at bit 28, so just its low three bits fit into 31. The mask also
    // covers the continuation bit, so the loop ends here at the latest.
    if (shift == 28 && (b & 0xF8)) return Fail("bad string length");
    len |= uint32_t(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  if (len > Left()) return Fail("string length " + std::to_string(len) + " beyond the end");
  s = std::string_view(reinterpret_cast<const char*>(p_), len);
  p_ += len;
  return true;
}

// With inline_ set, the library stood inside an object already listed in g_.order. It is inserted
// before that object, because the writer emits an object whole and a library must precede the
// class that names it.
bool Reader::Library(bool inline_) {
  int32_t id;
  std::string_view name;
  if (!I32(id) || !Text(name)) return false;
  if (id == 0) return Fail("library id 0");
  if (g_.libraries.size() >= limits_.maxLibraries) return Fail("too many libraries");
  for (const auto& l : g_.libraries)
    if (l.id == id) return Fail("library id " + std::to_string(id) + " defined twice");
  auto index = static_cast<uint32_t>(g_.libraries.size());
  g_.libraries.push_back({id, name});
  Item item{Item::Kind::Library, index};
  if (inline_) {
    g_.order.insert(g_.order.begin() + static_cast<std::ptrdiff_t>(topOrderPos_), item);
    // A second library inside the same object lands behind the first: with the object at 3, they
    // take 3 and 4 and the object ends up at 5.
    ++topOrderPos_;
  } else {
    g_.order.push_back(item);
  }
  return true;
}

bool Reader::Register(int32_t id, uint32_t index) {
  if (id == 0) return Fail("object id 0");
  if (!g_.ids.emplace(id, index).second)
    return Fail("object id " + std::to_string(id) + " defined twice");
  unresolved_.erase(id);
  return true;
}

// Accepts ids not defined yet, since a record may follow its referrer. Several references to one
// absent object count once, as the ids form a set.
bool Reader::Reference(int32_t id) {
  if (id == 0) return Fail("reference to id 0");
  if (!g_.ids.count(id)) {
    if (unresolved_.size() >= limits_.maxObjects) return Fail("too many open references");
    unresolved_.insert(id);
  }
  // Three open references need 3 * 6 = 18 more bytes; with 17 left the stream can't define them
  // all, so it fails here instead of at its end.
  if (unresolved_.size() * kMinObjectRecord > Left())
    return Fail("references to more objects than the bytes left can hold");
  return true;
}

// Reads in the format's order: id, name, count, all member names, all type bytes, all extra type
// data, then the library id, which system classes lack. It leaves o with its id and class index;
// Object_ goes on to register it and read the values.
bool Reader::ClassHeader(RecordType type, Object& o) {
  ClassInfo cls;
  cls.system = type == RecordType::SystemClassWithMembersAndTypes;
  int32_t count;
  if (!I32(o.id) || !Text(cls.name) || !I32(count)) return false;
  if (!Allowed(cls.name)) return Fail("unknown class '" + std::string(cls.name) + "'");
  // Each member needs at least a name length and a type byte.
  if (count < 0 || size_t(count) * 2 > Left()) return Fail("member count " + std::to_string(count));
  if (members_ + size_t(count) > limits_.maxMembers) return Fail("too many members");
  if (g_.classes.size() >= limits_.maxClasses) return Fail("too many classes");
  members_ += size_t(count);
  cls.members.resize(size_t(count));
  for (auto& m : cls.members)
    if (!Text(m.name)) return false;
  for (auto& m : cls.members) {
    uint8_t b;
    if (!U8(b)) return false;
    if (b > uint8_t(BinaryType::PrimitiveArray))
      return Fail("bad member type " + std::to_string(b));
    m.type = static_cast<BinaryType>(b);
  }
  for (auto& m : cls.members) {
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        uint8_t b;
        if (!U8(b)) return false;
        if (!ValidPrimitive(b)) return Fail("bad primitive type " + std::to_string(b));
        m.primitive = static_cast<PrimitiveType>(b);
        break;
      }
      case BinaryType::SystemClass:
        if (!Text(m.className)) return false;
        if (!Allowed(m.className)) return Fail("unknown class '" + std::string(m.className) + "'");
        break;
      case BinaryType::Class:
        if (!Text(m.className) || !I32(m.libraryId)) return false;
        if (!Allowed(m.className)) return Fail("unknown class '" + std::string(m.className) + "'");
        if (!HasLibrary(m.libraryId)) return Fail("unknown library " + std::to_string(m.libraryId));
        break;
      default:
        break;
    }
  }
  if (!cls.system) {
    if (!I32(cls.libraryId)) return false;
    if (!HasLibrary(cls.libraryId)) return Fail("unknown library " + std::to_string(cls.libraryId));
  }
  o.classIndex = static_cast<uint32_t>(g_.classes.size());
  g_.classes.push_back(std::move(cls));
  // Entered before the object's values are read, so a ClassWithId record nested among them can
  // already use this member list.
  if (!metadata_.emplace(o.id, o.classIndex).second)
    return Fail("object id " + std::to_string(o.id) + " defined twice");
  return true;
}

bool Reader::Object_(RecordType type, int depth, bool topLevel, uint32_t& index) {
  if (g_.objects.size() >= limits_.maxObjects) return Fail("too many objects");
  Object o;
  switch (type) {
    case RecordType::BinaryObjectString:
      o.kind = Object::Kind::String;
      if (!I32(o.id) || !Text(o.text)) return false;
      break;
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::SystemClassWithMembersAndTypes:
      if (!ClassHeader(type, o)) return false;
      break;
    case RecordType::ClassWithId: {
      o.withMetadata = false;
      if (!I32(o.id) || !I32(o.metadataId)) return false;
      auto it = metadata_.find(o.metadataId);
      // Unlike an object reference, a metadata id can't point forward: without the member list the
      // values that follow can't be told apart.
      if (it == metadata_.end())
        return Fail("unknown class metadata " + std::to_string(o.metadataId));
      o.classIndex = it->second;
      break;
    }
    default:
      return Fail("record type " + std::to_string(int(type)) + " is not an object");
  }
  index = static_cast<uint32_t>(g_.objects.size());
  // Registered before the values are read, so a member may refer back to the object that holds it.
  // Such loops pass here and are left to IsAcyclic.
  if (!Register(o.id, index)) return false;
  if (topLevel) {
    // Taken before the push, so it is the object's own position. Nested objects leave it alone and
    // get no entry in order.
    topOrderPos_ = g_.order.size();
    g_.order.push_back({Item::Kind::Object, index});
  }
  g_.objects.push_back(std::move(o));
  if (g_.objects[index].kind == Object::Kind::Class) {
    std::vector<Value> values;
    // By index: nested records may grow the tables while the values are read.
    if (!MemberValues(g_.objects[index].classIndex, depth, values)) return false;
    g_.objects[index].values = std::move(values);
  }
  return true;
}

// v must come in fresh, because the bytes are ORed into bits. They stay raw and zero-extended: an
// Int32 of -1 becomes 0xFFFFFFFF.
bool Reader::Primitive(PrimitiveType type, Value& v) {
  v.kind = Value::Kind::Primitive;
  v.primitive = type;
  if (int n = FixedSize(type)) {
    if (!Need(size_t(n))) return false;
    for (int i = 0; i < n; ++i) v.bits |= uint64_t(p_[i]) << (8 * i);
    p_ += n;
    return true;
  }
  if (type == PrimitiveType::Decimal) return Text(v.text);
  if (type == PrimitiveType::Char) {
    if (!Need(1)) return false;
    uint8_t b = *p_;
    // The UTF-8 lead byte gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
    // three. A continuation byte such as 0x80 matches no case and gives 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0) return Fail("bad char");
    if (!Need(n)) return false;
    v.text = std::string_view(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
  }
  return Fail("bad primitive type " + std::to_string(int(type)));
}

// On success values holds exactly one entry per member, in declaration order. The binder in
// save_codec.cpp pairs values with members by index and relies on this.
bool Reader::MemberValues(uint32_t ci, int depth, std::vector<Value>& values) {
  const size_t count = g_.classes[ci].members.size();
  if (values_ + count > limits_.maxValues) return Fail("too many member values");
  values_ += count;
  values.reserve(count);
  size_t nulls = 0;  // still to come from an ObjectNullMultiple record
  for (size_t i = 0; i < count; ++i) {
    // Nested records may reallocate the class table; look the member up afresh each time.
    const MemberInfo m = g_.classes[ci].members[i];
    Value v;
    if (nulls > 0) {
      --nulls;
      values.push_back(v);
      continue;
    }
    // A declared primitive has no record type byte in the stream; its value follows bare.
    if (m.type == BinaryType::Primitive) {
      if (!Primitive(m.primitive, v)) return false;
      values.push_back(v);
      continue;
    }
    uint8_t rt;
    for (;;) {
      if (!U8(rt)) return false;
      if (rt != uint8_t(RecordType::BinaryLibrary)) break;
      if (!Library(true)) return false;
    }
    auto type = static_cast<RecordType>(rt);
    const bool anyObject = m.type == BinaryType::Object;
    // Members declared as arrays, such as PrimitiveArray, pass neither this test nor the string
    // one, so they can hold just a null or a reference.
    const bool classLike =
        anyObject || m.type == BinaryType::Class || m.type == BinaryType::SystemClass;
    switch (type) {
      case RecordType::ObjectNull:
        break;
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple: {
        int32_t n;
        if (type == RecordType::ObjectNullMultiple256) {
          uint8_t b;
          if (!U8(b)) return false;
          n = b;
        } else if (!I32(n)) {
          return false;
        }
        // The run includes the current member and can't outlast the object: with 5 members and i =
        // 2, n may be 1 to 3, and n = 3 leaves nulls at 2 for members 3 and 4.
        if (n < 1 || size_t(n) > count - i) return Fail("null count " + std::to_string(n));
        nulls = size_t(n) - 1;
        break;
      }
      case RecordType::MemberReference:
        v.kind = Value::Kind::Ref;
        // For a reference id is the stream's id, while for an inline value it is an index into
        // g_.objects. The target's type isn't checked, as it may not have been read yet.
        if (!I32(v.id) || !Reference(v.id)) return false;
        break;
      case RecordType::BinaryObjectString:
      case RecordType::ClassWithId:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::SystemClassWithMembersAndTypes: {
        bool ok = type == RecordType::BinaryObjectString ? anyObject || m.type == BinaryType::String
                                                         : classLike;
        if (!ok)
          return Fail("record type " + std::to_string(rt) + " in member '" + std::string(m.name) +
                      "'");
        // Bounds the recursion between Object_ and MemberValues. With a limit of 8, a record at
        // depth 8 can't hold another in place, not even a string.
        if (depth + 1 > limits_.maxDepth) return Fail("records nested too deep");
        uint32_t index;
        if (!Object_(type, depth + 1, false, index)) return false;
        v.kind = Value::Kind::Inline;
        v.id = static_cast<int32_t>(index);
        break;
      }
      case RecordType::MemberPrimitiveTyped: {
        if (!anyObject) return Fail("primitive record in member '" + std::string(m.name) + "'");
        uint8_t pt;
        if (!U8(pt)) return false;
        if (!ValidPrimitive(pt)) return Fail("bad primitive type " + std::to_string(pt));
        if (!Primitive(static_cast<PrimitiveType>(pt), v)) return false;
        break;
      }
      default:
        return Fail("record type " + std::to_string(rt) + " in member '" + std::string(m.name) +
                    "'");
    }
    values.push_back(v);
  }
  return true;
}

bool Reader::Run() {
  if (Left() > limits_.maxInputBytes)
    return Fail("stream larger than " + std::to_string(limits_.maxInputBytes) + " bytes");
  uint8_t rt;
  if (!U8(rt)) return false;
  if (rt != uint8_t(RecordType::SerializedStreamHeader)) return Fail("no stream header");
  int32_t major, minor;
  if (!I32(g_.rootId) || !I32(g_.headerId) || !I32(major) || !I32(minor)) return false;
  if (major != 1 || minor != 0)
    return Fail("format version " + std::to_string(major) + "." + std::to_string(minor));
  for (;;) {
    if (!U8(rt)) return false;
    auto type = static_cast<RecordType>(rt);
    if (type == RecordType::MessageEnd) break;
    if (type == RecordType::BinaryLibrary) {
      if (!Library(false)) return false;
      continue;
    }
    switch (type) {
      case RecordType::BinaryObjectString:
      case RecordType::ClassWithId:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::SystemClassWithMembersAndTypes: {
        uint32_t index;
        if (!Object_(type, 0, true, index)) return false;
        break;
      }
      default:
        return Fail("record type " + std::to_string(rt) + " not accepted");
    }
  }
  // Judged at the end, when no later record can still supply the object. The set has no order, so
  // which id is named is arbitrary.
  if (!unresolved_.empty())
    return Fail("reference to missing object " + std::to_string(*unresolved_.begin()));
  if (!g_.ids.count(g_.rootId)) return Fail("missing root object " + std::to_string(g_.rootId));
  return true;
}

}  // namespace

// consumed is set on failure too, then telling where reading stopped; error is left alone on
// success.
std::optional<Graph> Read(std::span<const uint8_t> bytes,
                          std::span<const std::string_view> allowedClasses, const Limits& limits,
                          std::string* error, size_t* consumed) {
  Reader r(bytes, allowedClasses, limits);
  bool ok = r.Run();
  if (consumed) *consumed = r.consumed();
  if (!ok) {
    if (error) *error = r.error();
    return std::nullopt;
  }
  return std::move(r.graph());
}

// Meeting state 1 again means a loop: if A holds B and B refers to A, A is still on the path. An
// object in state 2 is merely shared and is skipped, so each is pushed at most once. A graph
// without its root object counts as acyclic.
bool IsAcyclic(const Graph& g) {
  // Depth-first walk with an explicit stack: 0 unseen, 1 on the current path, 2 finished.
  std::vector<uint8_t> state(g.objects.size(), 0);
  std::vector<std::pair<uint32_t, size_t>> stack;
  auto root = g.Find(g.rootId);
  if (!root) return true;
  state[*root] = 1;
  stack.push_back({*root, 0});
  while (!stack.empty()) {
    // These are references into the stack, so next is advanced before the push_back below, which
    // may move the entries.
    auto& [index, next] = stack.back();
    const Object& o = g.objects[index];
    if (next == o.values.size()) {
      state[index] = 2;
      stack.pop_back();
      continue;
    }
    const Value& v = o.values[next++];
    std::optional<uint32_t> child;
    if (v.kind == Value::Kind::Inline)
      child = static_cast<uint32_t>(v.id);
    else if (v.kind == Value::Kind::Ref)
      child = g.Find(v.id);
    if (!child) continue;
    if (state[*child] == 1) return false;
    if (state[*child] == 0) {
      state[*child] = 1;
      stack.push_back({*child, 0});
    }
  }
  return true;
}

}  // namespace nrbf
