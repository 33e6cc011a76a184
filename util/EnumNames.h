#pragma once
#include <array>
#include <string_view>
#include <utility>

// The member names of an enumeration, for reading it from text (EnumParser, BaseModel's
// GetEnum). An enumeration opts in with a specialisation beside its declaration:
//
//   template <>
//   struct EnumNames<Lane> {
//       static constexpr std::string_view typeName = "Lane";
//       static constexpr std::array<std::pair<std::string_view, Lane>, 2> members{{
//           {"Left", Lane::Left}, {"Right", Lane::Right}}};
//   };
template <class T>
struct EnumNames;
