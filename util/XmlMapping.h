#pragma once
#include <pugixml.hpp>

// How a record type is written to XML and read back. Each record type that goes through
// Util's XML operations specialises this template:
//
//   template <>
//   struct XmlMapping<Score> {
//       static constexpr const char* rootName = "Score";
//       static void write(const Score& record, pugi::xml_node root);  // fill the root element
//       static Score read(const pugi::xml_node& root);                 // root is named rootName
//   };
//
// Reading a document whose root element has another name is a CastError, raised before
// read() is called.
template <class T>
struct XmlMapping;
