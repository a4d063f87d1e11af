// Writer for MS-NRBF streams: writes a Graph exactly as given (ids, record order, which class
// records carry member lists), so the caller decides the layout.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/save/nrbf.h"

namespace nrbf {

// Each null is written as its own ObjectNull record, as the phone platform's formatter does.
std::vector<uint8_t> Write(const Graph& graph);
void Write(const Graph& graph, std::vector<uint8_t>& out);  // appends

}  // namespace nrbf
