// flat_json: the objects of a JSON text whose members are all strings.
//
// The ISO country list of the system (iso-codes) is a JSON file: one array
// of objects such as {"numeric": "348", "name": "Hungary", ...}. The
// template generator needs nothing more than those objects, so this reads
// any well-formed JSON text and hands back, in text order, every object
// whose values are all strings; other values are checked and skipped.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace balnex::maintenance {

using flat_object = std::map<std::string, std::string, std::less<>>;

// Throws std::runtime_error with the byte offset for text that is not JSON.
std::vector<flat_object> flat_json_objects(std::string_view json);

}  // namespace balnex::maintenance
