/*
 * Parses a JSON text by recursive descent in a single pass and collects the objects that hold
 * nothing but strings. One read position moves forward through the text; value() looks at the next
 * character and hands over to the method for that kind of value, and objects and arrays call
 * value() again for their contents. Results gather in one shared list, so an object is found at
 * whatever depth it lies. An error at any level throws and ends the whole parse.
 */
#include "maintenance/template/flat_json.h"

#include <optional>
#include <stdexcept>

#include "routines/utf8.h"

namespace balnex::maintenance {
namespace {

class parser {
 public:
  explicit parser(std::string_view text) : s_(text) {}

  std::vector<flat_object> run() {
    value();
    blanks();
    if (pos_ != s_.size()) fail("text after the value");
    // The list is moved out, so a parser is good for one run.
    return std::move(found_);
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw std::runtime_error(std::string("JSON: ") + what + " at byte " + std::to_string(pos_));
  }
  void blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' ||
                                s_[pos_] == '\t')) {
      ++pos_;
    }
  }
  // Skips blanks but leaves the character itself unread; callers advance past it. It throws at the
  // end of the text, so its result can be compared without a bounds check.
  char peek() {
    blanks();
    if (pos_ >= s_.size()) fail("unexpected end");
    return s_[pos_];
  }
  void expect(char c) {
    if (peek() != c) fail("unexpected character");
    ++pos_;
  }

  // Returns the string when the value was one.
  std::optional<std::string> value() {
    const char c = peek();
    if (c == '"') return string();
    if (c == '{') {
      object();
    } else if (c == '[') {
      array();
    } else {
      literal();
    }
    return std::nullopt;
  }

  void object() {
    expect('{');
    flat_object members;
    bool flat = true;
    if (peek() != '}') {
      for (;;) {
        if (peek() != '"') fail("member name expected");
        std::string name = string();
        expect(':');
        std::optional<std::string> v = value();
        if (v) {
          // When a name occurs twice in an object, the later value wins.
          members[name] = std::move(*v);
        } else {
          flat = false;
        }
        if (peek() == ',') {
          // A member name must follow the comma, so one before the closing brace is an error.
          ++pos_;
          continue;
        }
        break;
      }
    }
    expect('}');
    // An object containing another is never flat, so kept objects cannot nest, and adding them at
    // their closing brace still gives text order. An empty object counts as flat and is kept with
    // no members.
    if (flat) found_.push_back(std::move(members));
  }

  void array() {
    expect('[');
    if (peek() != ']') {
      for (;;) {
        // Strings in an array are dropped; objects in it add themselves to found_.
        value();
        if (peek() == ',') {
          ++pos_;
          continue;
        }
        break;
      }
    }
    expect(']');
  }

  // Numbers, true, false, null: checked for their characters only.
  void literal() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && std::string_view("+-.0123456789eEtruefalsn").find(s_[pos_]) !=
                                   std::string_view::npos) {
      ++pos_;
    }
    if (pos_ == start) fail("value expected");
  }

  // Reads exactly four digits, each shifting the value by four bits: "00e9" gives 0xE9.
  unsigned hex4() {
    if (pos_ + 4 > s_.size()) fail("cut escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[pos_++];
      v <<= 4;
      if (h >= '0' && h <= '9') {
        v |= unsigned(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        v |= unsigned(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        v |= unsigned(h - 'A' + 10);
      } else {
        fail("bad escape");
      }
    }
    return v;
  }

  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      // Reads the text directly rather than through peek(), which would swallow blanks belonging
      // to the string.
      if (pos_ >= s_.size()) fail("unterminated string");
      const char c = s_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) fail("unterminated string");
      const char e = s_[pos_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          char32_t cp = hex4();
          // Characters above U+FFFF come as two escapes, each half carrying ten bits: D83D and
          // DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            const unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("bad surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          utf8_append(out, cp);
          break;
        }
        default: fail("bad escape");
      }
    }
  }

  // A view only, so the text must outlive the parser.
  std::string_view s_;
  std::size_t pos_ = 0;
  std::vector<flat_object> found_;
};

}  // namespace

std::vector<flat_object> flat_json_objects(std::string_view json) { return parser(json).run(); }

}  // namespace balnex::maintenance
