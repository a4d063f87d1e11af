// Reader for MS-NRBF streams from outside (save files): it builds a plain graph and never
// creates anything the stream names. Every length, count and id is checked against the bytes
// left, allocations are capped by Limits, and only the listed classes are accepted.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/save/nrbf.h"

namespace nrbf {

struct Limits {
  size_t maxInputBytes = 1 << 20;
  size_t maxObjects = 4096;  // object records, inline ones included
  size_t maxClasses = 256;   // records that carry a member list
  size_t maxLibraries = 256;
  size_t maxMembers = 8192;  // member declarations of all classes together
  size_t maxValues = 16384;  // member values of all objects together
  int maxDepth = 8;          // nesting of records written in place
};

// Reads one stream up to its message end; bytes after it are left alone (`consumed` tells how
// many were used). Class records and class-typed members must name one of `allowedClasses`;
// array, remoting and untyped class records are refused, as are dangling references.
// On failure returns nothing and sets `error` to a short reason with the byte offset.
std::optional<Graph> Read(std::span<const uint8_t> bytes,
                          std::span<const std::string_view> allowedClasses, const Limits& limits,
                          std::string* error, size_t* consumed = nullptr);

// True when no object reachable from the root refers back to itself through its members.
bool IsAcyclic(const Graph& graph);

}  // namespace nrbf
