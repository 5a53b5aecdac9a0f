// mo_catalogue: the messages of one GNU gettext catalogue file (.mo).
//
// The installation template takes the Hungarian country names from the
// system's translation of the ISO country list; this reads that file
// without gettext, so the generator needs no locale set up. Only what the
// template needs is kept: each message's singular form and its first
// translation; entries with a context and the catalogue header are left out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace balnex::maintenance {

class mo_catalogue {
 public:
  // Throws std::runtime_error naming the file when it cannot be read or is
  // not a well-formed catalogue (wrong magic number, tables or strings
  // outside the file).
  static mo_catalogue read(const std::filesystem::path& path);
  // The same for the bytes of a catalogue; `name` is used in messages.
  static mo_catalogue parse(std::string_view bytes, const std::string& name);

  // The translation of `msgid`, or nullopt when the catalogue has none (or
  // an empty one).
  std::optional<std::string> find(std::string_view msgid) const;
  std::size_t size() const { return messages_.size(); }

 private:
  std::unordered_map<std::string, std::string> messages_;
};

}  // namespace balnex::maintenance
