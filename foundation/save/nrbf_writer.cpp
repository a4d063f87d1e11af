/*
 * Serialises a Graph to NRBF bytes in one pass over g_.order. Libraries and top-level objects come
 * from that list, while inline objects are written by recursion at the member that holds them. Ids
 * are copied as they stand and nothing is checked, so the graph must already put each library and
 * member list before its first use and contain no inline loops.
 */
#include "foundation/save/nrbf_writer.h"

namespace nrbf {
namespace {

class Writer {
 public:
  Writer(const Graph& g, std::vector<uint8_t>& out) : g_(g), out_(out) {}

  void U8(uint8_t v) { out_.push_back(v); }
  void I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    out_.insert(out_.end(), b, b + 4);
  }
  // Inverse of Reader::Text: for 300 the first byte is 300 | 0x80 cut to eight bits, AC, and the
  // second is 300 >> 7 = 2. An empty text is a single zero byte.
  void Text(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
      U8(uint8_t(n | 0x80));
      n >>= 7;
    }
    U8(uint8_t(n));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void Primitive(const Value& v) {
    if (int n = FixedSize(v.primitive)) {
      for (int i = 0; i < n; ++i) U8(uint8_t(v.bits >> (8 * i)));
    } else if (v.primitive == PrimitiveType::Decimal) {
      Text(v.text);
    } else {
      out_.insert(out_.end(), v.text.begin(), v.text.end());  // Char: its UTF-8 bytes
    }
  }

  void ClassHeader(const Object& o) {
    const ClassInfo& c = g_.ClassOf(o);
    U8(uint8_t(c.system ? RecordType::SystemClassWithMembersAndTypes
                        : RecordType::ClassWithMembersAndTypes));
    I32(o.id);
    Text(c.name);
    I32(static_cast<int32_t>(c.members.size()));
    // Three passes, because the format groups names, type bytes and extra type data;
    // Reader::ClassHeader reads them back in the same order.
    for (const auto& m : c.members) Text(m.name);
    for (const auto& m : c.members) U8(uint8_t(m.type));
    for (const auto& m : c.members) {
      switch (m.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
          U8(uint8_t(m.primitive));
          break;
        case BinaryType::SystemClass:
          Text(m.className);
          break;
        case BinaryType::Class:
          Text(m.className);
          I32(m.libraryId);
          break;
        default:
          break;
      }
    }
    if (!c.system) I32(c.libraryId);
  }

  void Object_(const Object& o) {
    if (o.kind == Object::Kind::String) {
      U8(uint8_t(RecordType::BinaryObjectString));
      I32(o.id);
      Text(o.text);
      return;
    }
    if (o.withMetadata) {
      ClassHeader(o);
    } else {
      U8(uint8_t(RecordType::ClassWithId));
      I32(o.id);
      I32(o.metadataId);
    }
    const ClassInfo& c = g_.ClassOf(o);
    for (size_t i = 0; i < o.values.size(); ++i) {
      const Value& v = o.values[i];
      switch (v.kind) {
        case Value::Kind::Null:
          U8(uint8_t(RecordType::ObjectNull));
          break;
        case Value::Kind::Ref:
          U8(uint8_t(RecordType::MemberReference));
          I32(v.id);
          break;
        case Value::Kind::Inline:
          // An inline value's id is an index into g_.objects, not a stream id.
          Object_(g_.objects[static_cast<size_t>(v.id)]);
          break;
        case Value::Kind::Primitive:
          // A member declared Primitive has its type in the member list, so the value goes out
          // bare. In a member declared otherwise, such as Object, the reader learns the type from
          // this prefix.
          if (i < c.members.size() && c.members[i].type != BinaryType::Primitive) {
            U8(uint8_t(RecordType::MemberPrimitiveTyped));
            U8(uint8_t(v.primitive));
          }
          Primitive(v);
          break;
      }
    }
  }

  void Run() {
    U8(uint8_t(RecordType::SerializedStreamHeader));
    I32(g_.rootId);
    I32(g_.headerId);
    // Format version 1.0, the one Reader::Run insists on.
    I32(1);
    I32(0);
    for (const Item& item : g_.order) {
      if (item.kind == Item::Kind::Library) {
        const Library& l = g_.libraries[item.index];
        U8(uint8_t(RecordType::BinaryLibrary));
        I32(l.id);
        Text(l.name);
      } else {
        Object_(g_.objects[item.index]);
      }
    }
    U8(uint8_t(RecordType::MessageEnd));
  }

 private:
  const Graph& g_;
  std::vector<uint8_t>& out_;
};

}  // namespace

void Write(const Graph& graph, std::vector<uint8_t>& out) { Writer(graph, out).Run(); }

std::vector<uint8_t> Write(const Graph& graph) {
  std::vector<uint8_t> out;
  out.reserve(4096);
  Write(graph, out);
  return out;
}

}  // namespace nrbf
