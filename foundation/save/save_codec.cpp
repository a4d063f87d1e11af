/*
 * Converts GameData to and from NRBF save bytes and walks its members for a visitor, with schema
 * tables describing the fields throughout. Encoding lets Encoder build a Graph, numbering objects
 * as it goes, and passes it to nrbf::Write. Decoding runs nrbf::Read, checks the root and the
 * absence of loops, then lets Binder copy values into a default GameData. Both graphs hold views
 * of text owned elsewhere, such as the GameData or the input bytes, which must stay unchanged
 * while the graph is in use. Binder copies strings, so its result stands alone.
 */
#include "foundation/save/save_codec.h"

#include <bit>
#include <cstring>
#include <exception>
#include <vector>

#include "engine/core/log.h"
#include "foundation/save/nrbf_reader.h"
#include "foundation/save/nrbf_writer.h"
#include "foundation/save/save_schema.h"

using save_schema::ClassSchema;
using save_schema::Kind;
using save_schema::MemberSchema;

namespace {

// Gives None for kinds not stored as a bare primitive. A Currency is an object of its own, and the
// number inside it is passed as Kind::Int32.
nrbf::PrimitiveType PrimitiveOf(Kind k) {
  switch (k) {
    case Kind::Boolean:
      return nrbf::PrimitiveType::Boolean;
    case Kind::Int32:
      return nrbf::PrimitiveType::Int32;
    case Kind::Int64:
      return nrbf::PrimitiveType::Int64;
    case Kind::Single:
      return nrbf::PrimitiveType::Single;
    default:
      return nrbf::PrimitiveType::None;
  }
}

// ---- Encoding -------------------------------------------------------------------------------
//
// The formatter's numbering. One counter serves libraries and objects, starting at 1. Each time
// the writer looks an object up (a library the first time a class of it, or a class-typed member
// of it, is about to be written; a string or record member as it is written), the counter moves
// on by one, even when the object was numbered before, unless it is the very object looked up
// just before; a new object takes the counter's value before it moves. A boxed enumeration is no
// object of its own: it takes the counter's value negated, and the counter moves on. Nulls take
// no number. Records referred to are written after their referrer, first come first.
// Equal strings share one record: the formatter shares by identity, and in its files equal texts
// are the same object (the fixtures share "" across members), so sharing by value matches them.
class Encoder {
 public:
  explicit Encoder(nrbf::Graph& g) : g_(g) {}

  // Works breadth first: WriteRecord appends the records it refers to, and the loop runs until the
  // queue stops growing. The const_cast is needed because the queue holds non-const pointers; the
  // encoder only reads through them.
  void Run(const GameData& data) {
    g_.rootId = Number(std::nullopt);
    g_.headerId = -1;
    queue_.push_back({&save_schema::kGameData, const_cast<GameData*>(&data), g_.rootId});
    for (size_t head = 0; head < queue_.size(); ++head) {
      // A copy, since WriteRecord can push to queue_ and move its elements.
      Pending p = queue_[head];
      WriteRecord(*p.schema, p.record, p.id);
    }
  }

 private:
  struct Pending {
    const ClassSchema* schema;
    void* record;
    int32_t id;
  };
  struct ClassSlot {
    const ClassSchema* schema;
    uint32_t index;
    int32_t metadataId;
  };

  // A library already known is returned without going through Number, so neither the counter nor
  // previous_ changes.
  int32_t Library(std::string_view name) {
    for (const auto& l : g_.libraries)
      if (l.name == name) return l.id;
    int32_t id = Number(std::nullopt);
    g_.order.push_back({nrbf::Item::Kind::Library, static_cast<uint32_t>(g_.libraries.size())});
    g_.libraries.push_back({id, name});
    return id;
  }
  // Looks up without numbering, for Begin: by then WriteRecord has declared the libraries of the
  // class and of its member types.
  int32_t KnownLibrary(std::string_view name) const {
    for (const auto& l : g_.libraries)
      if (l.name == name) return l.id;
    return 0;
  }

  // The class's member list is written with its first object; later ones refer back to it.
  const ClassSlot* Slot(const ClassSchema& s) const {
    // Compared by address, so a class must be described by the same ClassSchema object throughout.
    for (const auto& c : classes_)
      if (c.schema == &s) return &c;
    return nullptr;
  }
  // Fills in the kind, id and class of o but not its values. It adds to g_.classes and not to
  // g_.objects, so WriteRecord may pass a reference into the latter.
  void Begin(nrbf::Object& o, const ClassSchema& s, int32_t id) {
    o.kind = nrbf::Object::Kind::Class;
    o.id = id;
    if (const ClassSlot* slot = Slot(s)) {
      o.withMetadata = false;
      o.metadataId = slot->metadataId;
      o.classIndex = slot->index;
      return;
    }
    nrbf::ClassInfo info;
    info.name = s.name;
    info.libraryId = KnownLibrary(s.library);
    info.members.reserve(s.members.size());
    for (const MemberSchema& m : s.members) {
      nrbf::MemberInfo mi;
      mi.name = m.name;
      switch (m.kind) {
        case Kind::String:
          mi.type = nrbf::BinaryType::String;
          break;
        case Kind::Currency:
        case Kind::Record:
          mi.type = nrbf::BinaryType::Class;
          mi.className = m.type->name;
          mi.libraryId = KnownLibrary(m.type->library);
          break;
        default:
          mi.type = nrbf::BinaryType::Primitive;
          mi.primitive = PrimitiveOf(m.kind);
      }
      info.members.push_back(mi);
    }
    o.withMetadata = true;
    o.classIndex = static_cast<uint32_t>(g_.classes.size());
    // This object's id becomes the metadata id for later ones. For a boxed enumeration it is
    // negative: if the first box is -7, later boxes refer to -7.
    classes_.push_back({&s, o.classIndex, id});
    g_.classes.push_back(std::move(info));
  }

  void WriteRecord(const ClassSchema& s, void* record, int32_t id) {
    // The libraries that the member list will name are declared first, the class's own and then
    // those of its members in order. This puts them ahead of the object in g_.order, as the reader
    // requires, and settles the numbers they take.
    Library(s.library);
    for (const MemberSchema& m : s.members)
      if (m.type) Library(m.type->library);
    auto index = static_cast<uint32_t>(g_.objects.size());
    g_.order.push_back({nrbf::Item::Kind::Object, index});
    g_.objects.emplace_back();
    Begin(g_.objects[index], s, id);
    // Collected apart, because Member may append inline objects to g_.objects and move its
    // elements; the record is then found again by index.
    std::vector<nrbf::Value> values;
    values.reserve(s.members.size());
    for (const MemberSchema& m : s.members) values.push_back(Member(m, m.at(record)));
    g_.objects[index].values = std::move(values);
  }

  nrbf::Value Member(const MemberSchema& m, void* field) {
    nrbf::Value v;
    switch (m.kind) {
      case Kind::Boolean:
        return Primitive(Kind::Boolean, *static_cast<bool*>(field) ? 1 : 0);
      case Kind::Int32:
        // Goes through uint32_t so that -1 becomes 0xFFFFFFFF and isn't sign-extended to 64 bits,
        // matching the bits the reader yields.
        return Primitive(Kind::Int32, static_cast<uint32_t>(*static_cast<int32_t*>(field)));
      case Kind::Int64:
        return Primitive(Kind::Int64, static_cast<uint64_t>(*static_cast<int64_t*>(field)));
      case Kind::Single:
        return Primitive(Kind::Single, std::bit_cast<uint32_t>(*static_cast<float*>(field)));
      case Kind::String: {
        const auto& s = *static_cast<std::optional<std::string>*>(field);
        // v is still a null here. An absent string takes no number, unlike an empty one, which is
        // an object.
        if (!s) return v;
        std::optional<int32_t> known;
        for (const auto& [text, sid] : strings_)
          if (text == *s) known = sid;
        // Called for a repeated text too, since the lookup itself can move the counter.
        int32_t id = Number(known);
        if (known) {
          v.kind = nrbf::Value::Kind::Ref;
          v.id = id;
          return v;
        }
        strings_.push_back({*s, id});
        nrbf::Object o;
        o.kind = nrbf::Object::Kind::String;
        o.id = id;
        o.text = *s;
        return Inline(std::move(o));
      }
      case Kind::Currency: {
        nrbf::Object o;
        // With next_ at 7 the object gets -7 and next_ becomes 8. previous_ isn't touched, so a
        // string looked up before the enumeration still counts as the last one.
        Begin(o, *m.type, -next_++);
        auto value = static_cast<int32_t>(*static_cast<CurrencyType*>(field));
        o.values.push_back(Primitive(Kind::Int32, static_cast<uint32_t>(value)));
        return Inline(std::move(o));
      }
      case Kind::Record: {
        // Numbered now but written later from the queue, so the reference points forward. Two
        // record members of one object thus have their numbers before either body is written.
        int32_t id = Number(std::nullopt);
        queue_.push_back({m.type, field, id});
        v.kind = nrbf::Value::Kind::Ref;
        v.id = id;
        return v;
      }
    }
    return v;
  }

  static nrbf::Value Primitive(Kind k, uint64_t bits) {
    nrbf::Value v;
    v.kind = nrbf::Value::Kind::Primitive;
    v.primitive = PrimitiveOf(k);
    v.bits = bits;
    return v;
  }
  nrbf::Value Inline(nrbf::Object&& o) {
    nrbf::Value v;
    v.kind = nrbf::Value::Kind::Inline;
    // The index the object is about to take, so it has to be read before the push.
    v.id = static_cast<int32_t>(g_.objects.size());
    g_.objects.push_back(std::move(o));
    return v;
  }

  // The number of an object looked up now: `known` when it was numbered before.
  int32_t Number(std::optional<int32_t> known) {
    // With next_ at 3, a new "a" gets 3 and next_ is 4; "a" again at once returns 3 with no move;
    // a new "b" gets 4 and next_ is 5; "a" once more returns 3 but moves next_ to 6, so no object
    // gets 5.
    if (known && *known == previous_) return *known;
    int32_t id = known ? *known : next_;
    ++next_;
    previous_ = id;
    return id;
  }

  nrbf::Graph& g_;
  int32_t next_ = 1;
  int32_t previous_ = 0;  // the object looked up last; no object is numbered 0
  std::vector<Pending> queue_;
  std::vector<ClassSlot> classes_;
  std::vector<std::pair<std::string_view, int32_t>> strings_;
};

// ---- Decoding -------------------------------------------------------------------------------

class Binder {
 public:
  explicit Binder(const nrbf::Graph& g) : g_(g) {}
  const std::string& error() const { return error_; }

  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  // The object a member value names, if it is one.
  const nrbf::Object* Target(const nrbf::Value& v) const {
    // An inline value carries an index, a reference a stream id that has to be looked up. Null and
    // primitive values fall through to nullptr.
    if (v.kind == nrbf::Value::Kind::Inline) return &g_.objects[static_cast<size_t>(v.id)];
    if (v.kind == nrbf::Value::Kind::Ref) {
      if (auto i = g_.Find(v.id)) return &g_.objects[*i];
    }
    return nullptr;
  }

  // "GameConfig: unknown 'x', missing 'y'; UserData: ...", empty when every list matches.
  const std::string& differences() const { return differences_; }

  // Copies o over a record that already holds its defaults. A schema member absent from the stream
  // is not visited and keeps its default, and an unknown stream member is skipped; Compare notes
  // both, and neither is a failure.
  bool Record(const nrbf::Object& o, const ClassSchema& s, void* record) {
    if (o.kind != nrbf::Object::Kind::Class || g_.ClassOf(o).name != s.name)
      return Fail(std::string(s.name) + " expected, found " +
                  (o.kind == nrbf::Object::Kind::String ? std::string("a string")
                                                        : std::string(g_.ClassOf(o).name)));
    const nrbf::ClassInfo& cls = g_.ClassOf(o);
    Compare(o.classIndex, s);
    for (size_t i = 0; i < cls.members.size(); ++i) {
      const MemberSchema* m = s.Find(cls.members[i].name, i);
      if (!m) continue;  // a member this game does not know
      // The reader has stored one value per member, so i fits both lists. An entry without an
      // accessor gets the record pointer itself, which lets a currency's number be bound to a
      // plain int32_t.
      if (!Member(*m, cls.members[i], o.values[i], m->at ? m->at(record) : record)) return false;
    }
    return true;
  }

  bool Member(const MemberSchema& m, const nrbf::MemberInfo& info, const nrbf::Value& v,
              void* field) {
    auto wrongType = [&] { return Fail("member '" + std::string(m.name) + "' has another type"); };
    switch (m.kind) {
      case Kind::Boolean:
      case Kind::Int32:
      case Kind::Int64:
      case Kind::Single:
        // The value's kind is checked besides the declared type, because a null run in the stream
        // can leave a primitive member with a null value.
        if (info.type != nrbf::BinaryType::Primitive || info.primitive != PrimitiveOf(m.kind) ||
            v.kind != nrbf::Value::Kind::Primitive)
          return wrongType();
        if (m.kind == Kind::Boolean)
          *static_cast<bool*>(field) = v.bits != 0;
        else if (m.kind == Kind::Int32)
          *static_cast<int32_t*>(field) = static_cast<int32_t>(v.bits);
        else if (m.kind == Kind::Int64)
          *static_cast<int64_t*>(field) = static_cast<int64_t>(v.bits);
        else
          *static_cast<float*>(field) = std::bit_cast<float>(static_cast<uint32_t>(v.bits));
        return true;
      case Kind::String: {
        // A member declared as Object is accepted too, since the target's own kind is checked
        // below.
        if (info.type != nrbf::BinaryType::String && info.type != nrbf::BinaryType::Object)
          return wrongType();
        auto& s = *static_cast<std::optional<std::string>*>(field);
        if (v.kind == nrbf::Value::Kind::Null) {
          s.reset();
          return true;
        }
        const nrbf::Object* t = Target(v);
        if (!t || t->kind != nrbf::Object::Kind::String) return wrongType();
        s.emplace(t->text);
        return true;
      }
      case Kind::Currency:
      case Kind::Record: {
        if (!((info.type == nrbf::BinaryType::Class && info.className == m.type->name) ||
              info.type == nrbf::BinaryType::Object))
          return wrongType();
        if (v.kind == nrbf::Value::Kind::Null) return true;  // the record's default stays
        const nrbf::Object* t = Target(v);
        if (!t) return wrongType();
        if (m.kind == Kind::Record) return Record(*t, *m.type, field);
        // Starts from the field's present value, so a box whose member list lacks the expected
        // member leaves the default in place.
        int32_t value = static_cast<int32_t>(*static_cast<CurrencyType*>(field));
        if (!Record(*t, *m.type, &value)) return false;
        *static_cast<CurrencyType*>(field) = static_cast<CurrencyType>(value);
        return true;
      }
    }
    return true;
  }

 private:
  // Told once per member list, however many objects share it.
  void Compare(uint32_t classIndex, const ClassSchema& s) {
    if (compared_.size() <= classIndex) compared_.resize(classIndex + 1);
    if (compared_[classIndex]) return;
    compared_[classIndex] = true;
    const nrbf::ClassInfo& cls = g_.classes[classIndex];
    bool same = cls.members.size() == s.members.size();
    for (size_t i = 0; same && i < cls.members.size(); ++i)
      same = cls.members[i].name == s.members[i].name;
    if (same) return;  // every file this game writes
    std::string text;
    for (size_t i = 0; i < cls.members.size(); ++i)
      if (!s.Find(cls.members[i].name, i))
        text += std::string(text.empty() ? "" : ", ") + "unknown '" +
                std::string(cls.members[i].name) + "'";
    for (size_t i = 0; i < s.members.size(); ++i) {
      // Tries the same position first and then the whole list, so a member that merely moved isn't
      // called missing.
      bool found = i < cls.members.size() && cls.members[i].name == s.members[i].name;
      for (size_t k = 0; !found && k < cls.members.size(); ++k)
        found = cls.members[k].name == s.members[i].name;
      if (!found)
        text += std::string(text.empty() ? "" : ", ") + "missing '" +
                std::string(s.members[i].name) + "'";
    }
    if (text.empty()) return;
    differences_ += (differences_.empty() ? "" : "; ") + std::string(s.name) + ": " + text;
  }

  const nrbf::Graph& g_;
  std::string error_;
  std::string differences_;
  std::vector<bool> compared_;
};

std::optional<GameData> Decode(std::span<const uint8_t> bytes, std::string& error,
                               std::string& differences) {
  nrbf::Limits limits;
  auto graph = nrbf::Read(bytes, save_schema::ClassNames(), limits, &error);
  if (!graph) return std::nullopt;
  // Read succeeds only when the root id is registered, so the lookup has a result here.
  const nrbf::Object& root = graph->objects[*graph->Find(graph->rootId)];
  if (root.kind != nrbf::Object::Kind::Class || graph->ClassOf(root).name != "GameData") {
    error = "the root is " +
            (root.kind == nrbf::Object::Kind::String ? std::string("a string")
                                                     : std::string(graph->ClassOf(root).name)) +
            ", not GameData";
    return std::nullopt;
  }
  // Has to come before the binding: Binder follows references by recursion and doesn't track the
  // objects on its path.
  if (!nrbf::IsAcyclic(*graph)) {
    error = "the graph refers back to itself";
    return std::nullopt;
  }
  GameData data;
  Binder binder(*graph);
  if (!binder.Record(root, save_schema::kGameData, &data)) {
    error = binder.error();
    return std::nullopt;
  }
  differences = binder.differences();
  return data;
}

}  // namespace

// differences is written just on success and error just on failure; the other one keeps what the
// caller had in it. Either pointer may be null.
std::optional<GameData> DecodeGameData(std::span<const uint8_t> bytes, std::string* error,
                                       std::string* differences) {
  std::string why, differ;
  std::optional<GameData> data;
  // Turns an exception, such as a failed allocation, into an ordinary rejection; data is then
  // still empty.
  try {
    data = Decode(bytes, why, differ);
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (data) {
    if (!differ.empty())
      engine::Log::Warning("[SaveFile] members differ from this game's, the rest loaded: " +
                           differ);
    if (differences) *differences = differ;
    return data;
  }
  engine::Log::Error("[SaveFile] rejected: " + why);
  if (error) *error = why;
  return std::nullopt;
}

std::vector<uint8_t> EncodeGameData(const GameData& data) {
  nrbf::Graph g;
  // Spares reallocations for small graphs. A larger one works as well, because objects are reached
  // by index.
  g.objects.reserve(24);
  Encoder(g).Run(data);
  return nrbf::Write(g);
}

// ---- Visiting -------------------------------------------------------------------------------

namespace {

// Goes depth first in schema order, so a nested record's members arrive at once between
// BeginRecord and EndRecord, whereas the encoder puts nested records off in its queue.
void Visit(const ClassSchema& s, const void* record, SaveMemberVisitor& v) {
  auto* r = const_cast<void*>(record);  // the accessors only locate fields; nothing is written
  for (const MemberSchema& m : s.members) {
    const void* f = m.at(r);
    switch (m.kind) {
      case Kind::Boolean:
        v.Boolean(m.name, *static_cast<const bool*>(f));
        break;
      case Kind::Int32:
        v.Int32(m.name, *static_cast<const int32_t*>(f));
        break;
      case Kind::Int64:
        v.Int64(m.name, *static_cast<const int64_t*>(f));
        break;
      case Kind::Single:
        v.Single(m.name, *static_cast<const float*>(f));
        break;
      case Kind::String:
        // An absent string is passed on as an empty optional, so the visitor can tell it from an
        // empty text.
        v.String(m.name, *static_cast<const std::optional<std::string>*>(f));
        break;
      case Kind::Currency:
        v.Enum(m.name, m.type->name, static_cast<int32_t>(*static_cast<const CurrencyType*>(f)));
        break;
      case Kind::Record:
        v.BeginRecord(m.name, m.type->name);
        Visit(*m.type, f, v);
        v.EndRecord();
        break;
    }
  }
}

}  // namespace

void VisitGameData(const GameData& data, SaveMemberVisitor& visitor) {
  Visit(save_schema::kGameData, &data, visitor);
}
