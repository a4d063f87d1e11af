/*
 * Lookups on the object graph: the byte size of a primitive, an object's index by id and a
 * library's name by id.
 */
#include "foundation/save/nrbf.h"

namespace nrbf {

int FixedSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

std::optional<uint32_t> Graph::Find(int32_t id) const {
  auto it = ids.find(id);
  if (it == ids.end()) return std::nullopt;
  return it->second;
}

// Goes through the list in order, so the first library with the id wins. The view points at the
// same text as the library entry.
std::string_view Graph::LibraryName(int32_t id) const {
  for (const Library& l : libraries)
    if (l.id == id) return l.name;
  return {};
}

}  // namespace nrbf
