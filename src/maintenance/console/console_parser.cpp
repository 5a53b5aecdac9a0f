// The console language's tokenizer and recursive-descent parser. Every
// character outside the small alphabet of the language is refused by the
// tokenizer, so path separators, drive colons, ".." and shell characters
// never reach the parser, let alone a table lookup.
#include "maintenance/console/console_command.h"

#include <cctype>
#include <stdexcept>

namespace balnex::maintenance::console {
namespace {

// One word of the command line. The text of a quoted value or a date is kept without its
// delimiters, and "!=" is stored as "<>", so the parser knows one spelling of each operator.
struct token {
  enum class kind { name, number, text, date, logical, op, end };
  kind type = kind::end;
  std::string text;  // name (as typed), number text, text value, date text, operator
  std::size_t at = 0;  // 1-based column, for the messages
};

// Carries a finished Hungarian message out of the tokenizer or the parser, however deep the call.
// parse_command catches it and returns the text, so its callers need no handler for a faulty line.
struct parse_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Used for comparing command words and type letters; names of tables and fields keep the case they
// were typed in. The cast matters because toupper is undefined for a negative char other than EOF.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string column(std::size_t at) { return "a(z) " + std::to_string(at) + ". helyen"; }

// Cuts the line into tokens from left to right. The first character of a token decides its kind,
// and i moves past the whole token before the next turn.
std::vector<token> tokenize(std::string_view s) {
  std::vector<token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const std::size_t at = i + 1;
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (name_start(c)) {
      std::size_t j = i;
      while (j < s.size() && name_char(s[j])) ++j;
      out.push_back({token::kind::name, std::string(s.substr(i, j - i)), at});
      i = j;
    } else if (digit(c) || (c == '-' && i + 1 < s.size() && digit(s[i + 1]))) {
      // The minus belongs to the number only when a digit follows it, and there is no subtraction:
      // "5-3" gives the numbers 5 and -3. j starts after the first character, which may be that
      // minus.
      std::size_t j = i + 1;
      while (j < s.size() && digit(s[j])) ++j;
      // A point is taken only with a digit behind it: "12.5" is one number, while in "12." the
      // number ends at 12 and the point is then refused as an invalid character.
      if (j + 1 < s.size() && s[j] == '.' && digit(s[j + 1])) {
        ++j;
        while (j < s.size() && digit(s[j])) ++j;
      }
      out.push_back({token::kind::number, std::string(s.substr(i, j - i)), at});
      i = j;
    } else if (c == '\'' || c == '"') {
      // The text ends at the next quote of the same kind and there is no escape, so a text with an
      // apostrophe goes between double quotes: "a'b". An empty pair gives an empty text.
      const std::size_t close = s.find(c, i + 1);
      if (close == std::string_view::npos)
        throw parse_error("Lezáratlan szöveg " + column(at) + ".");
      out.push_back({token::kind::text, std::string(s.substr(i + 1, close - i - 1)), at});
      i = close + 1;
    } else if (c == '{') {
      const std::size_t close = s.find('}', i + 1);
      if (close == std::string_view::npos)
        throw parse_error("Lezáratlan dátum " + column(at) + ".");
      out.push_back({token::kind::date, std::string(s.substr(i + 1, close - i - 1)), at});
      i = close + 1;
    } else if (c == '.' && i + 2 < s.size() && s[i + 2] == '.' &&
               std::string_view("TtFf").find(s[i + 1]) != std::string_view::npos) {
      out.push_back({token::kind::logical, std::string(1, char(std::toupper(s[i + 1]))), at});
      i += 3;
    } else if (c == '<' || c == '>' || c == '!') {
      std::string op(1, c);
      // Takes the longer operator when there is one, so "<=" does not fall apart into "<" and "=";
      // a following ">" is joined to "<" only.
      if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[i + 1];
      if (op == "!") throw parse_error("Érvénytelen jel " + column(at) + ": '!'.");
      out.push_back({token::kind::op, op == "!=" ? "<>" : op, at});
      i += op.size();
    } else if (c == '=' || c == '(' || c == ')') {
      out.push_back({token::kind::op, std::string(1, c), at});
      ++i;
    } else {
      std::string shown(1, c);
      // Show a whole UTF-8 letter rather than its first byte.
      if (static_cast<unsigned char>(c) >= 0x80) {
        std::size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        shown = std::string(s.substr(i, j - i));
      }
      throw parse_error("Érvénytelen karakter " + column(at) + ": '" + shown + "'.");
    }
  }
  // Stands one column after the last character, so a message about something missing at the end
  // points there. It also lets the parser peek without testing for an empty list.
  out.push_back({token::kind::end, {}, s.size() + 1});
  return out;
}

// Recursive descent over the token list with one token of look-ahead. A method consumes the tokens
// that belong to its rule or throws parse_error. The list is not changed after construction, so
// references from peek() stay valid while pos_ moves on.
class parser {
 public:
  explicit parser(std::vector<token> tokens) : t_(std::move(tokens)) {}

  // The first word picks the branch, and the branch reads its parts in a fixed order. Command
  // words are not reserved: "COUNT count" counts a table named count, because a name is taken
  // there without looking for keywords.
  command parse() {
    command c;
    const token& first = peek();
    if (first.type != token::kind::name) throw parse_error("Parancsnév kell az elején.");
    const std::string v = upper(next().text);
    if (v == "HELP" || v == "SUGO") {
      c.what = verb::help;
    } else if (v == "STRUCTURE") {
      c.what = verb::structure;
      c.table = table_name();
    } else if (v == "COUNT" || v == "LIST" || v == "DELETE" || v == "RECALL") {
      c.what = v == "COUNT" ? verb::count
               : v == "LIST" ? verb::list
               : v == "DELETE" ? verb::delete_
                               : verb::recall;
      c.table = table_name();
      c.where = optional_for();
    } else if (v == "REPLACE") {
      c.what = verb::replace;
      c.table = table_name();
      c.field = field_name();
      keyword("WITH");
      c.value = value();
      c.where = optional_for();
    } else if (v == "PACK" || v == "REINDEX") {
      c.what = v == "PACK" ? verb::pack : verb::reindex;
      c.table = table_name();
    } else if (v == "ADD") {
      keyword("COLUMN");
      c.what = verb::add_column;
      c.table = table_name();
      c.field = field_name();
      const token& ty = peek();
      const std::string type = ty.type == token::kind::name ? upper(ty.text) : "";
      if (type != "C" && type != "N" && type != "D" && type != "L")
        throw parse_error("Mezőtípus kell (C, N, D vagy L) " + column(ty.at) + ".");
      next();
      c.column_type = type[0];
      if (c.column_type == 'C' || c.column_type == 'N') {
        c.width = integer("szélesség", 1, c.column_type == 'C' ? 254 : 20);
        // Decimals are optional and leave room for the point and one digit before it: width 8
        // allows 0 to 6, and width 1 or 2 allows only 0.
        if (c.column_type == 'N' && peek().type == token::kind::number)
          c.decimals = integer("tizedesjegy", 0, c.width - 2 < 0 ? 0 : c.width - 2);
      } else {
        // The width of D and L is fixed, so a number typed after them is left over and refused by
        // the end check below.
        c.width = c.column_type == 'D' ? 8 : 1;
      }
    } else if (v == "WIDEN") {
      c.what = verb::widen;
      c.table = table_name();
      c.field = field_name();
      c.width = integer("szélesség", 1, 254);
    } else if (v == "OPEN") {
      c.what = verb::open_window;
      c.table = name("ablaknév");
    } else {
      throw parse_error("Ismeretlen parancs: " + v + ". A parancsok listája: SUGO.");
    }
    // Without this check a misspelt FOR would be ignored, and "DELETE t WHERE x = 1" would be
    // taken as a DELETE of every record.
    if (peek().type != token::kind::end)
      throw parse_error("Fölösleges szöveg a parancs végén " + column(peek().at) + ".");
    return c;
  }

 private:
  const token& peek() const { return t_[pos_]; }
  // Returns the current token and steps forward, but stays on the end token, so pos_ cannot leave
  // the list.
  const token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }

  bool at_keyword(std::string_view word) const {
    return peek().type == token::kind::name && upper(peek().text) == word;
  }
  void keyword(std::string_view word) {
    if (!at_keyword(word))
      throw parse_error(std::string(word) + " kell " + column(peek().at) + ".");
    next();
  }
  std::string name(const char* what) {
    const token& k = peek();
    if (k.type != token::kind::name)
      throw parse_error(std::string("Hiányzik a(z) ") + what + " " + column(k.at) + ".");
    next();
    return k.text;
  }
  std::string table_name() {
    std::string n = name("táblanév");
    if (n.size() > 32) throw parse_error("Túl hosszú táblanév: " + n + ".");
    return n;
  }
  std::string field_name() {
    std::string n = name("mezőnév");
    if (n.size() > 10) throw parse_error("Túl hosszú mezőnév: " + n + " (legfeljebb 10 betű).");
    return n;
  }
  int integer(const char* what, int low, int high) {
    const token& k = peek();
    // The limit of four characters keeps stoi from overflowing. A minus sign counts as one of
    // them, so "-5" gets through here and fails on the range instead.
    if (k.type != token::kind::number || k.text.find('.') != std::string::npos ||
        k.text.size() > 4)
      throw parse_error(std::string("Egész szám kell (") + what + ") " + column(k.at) + ".");
    next();
    const int n = std::stoi(k.text);
    if (n < low || n > high)
      throw parse_error(std::string("A(z) ") + what + " " + std::to_string(low) + " és " +
                        std::to_string(high) + " között lehet, nem " + k.text + ".");
    return n;
  }

  literal value() {
    const token& k = peek();
    literal l;
    switch (k.type) {
      case token::kind::text:
        l.type = literal::kind::text;
        l.text = k.text;
        break;
      case token::kind::number: {
        l.type = literal::kind::number;
        const std::optional<Decimal> d = Decimal::parse(k.text);
        if (!d) throw parse_error("Hibás szám " + column(k.at) + ": " + k.text + ".");
        l.number = *d;
        break;
      }
      case token::kind::date: {
        l.type = literal::kind::date;
        // Braces with nothing or only spaces between them mean the empty date and leave l.date as
        // it was built; other text must parse to a date that is not empty.
        if (k.text.find_first_not_of(' ') != std::string::npos) {
          const std::optional<Date> d = Date::parse_text(k.text);
          if (!d || d->empty())
            throw parse_error("Hibás dátum " + column(k.at) + ": {" + k.text +
                              "} (éééé.hh.nn alakban kell).");
          l.date = *d;
        }
        break;
      }
      case token::kind::logical:
        l.type = literal::kind::logical;
        l.logical = k.text == "T";
        break;
      default:
        throw parse_error("Érték kell (szöveg, szám, {dátum}, .T. vagy .F.) " + column(k.at) +
                          ".");
    }
    next();
    return l;
  }

  std::shared_ptr<const condition> optional_for() {
    if (!at_keyword("FOR")) return nullptr;
    next();
    return std::shared_ptr<const condition>(or_condition().release());
  }

  std::unique_ptr<condition> joined(condition::kind k, std::unique_ptr<condition> l,
                                    std::unique_ptr<condition> r) {
    auto c = std::make_unique<condition>();
    c->type = k;
    c->left = std::move(l);
    c->right = std::move(r);
    return c;
  }
  // OR binds weakest, then AND, then NOT: each level asks the next tighter one for its operands.
  // "a = 1 OR b = 2 AND c = 3" becomes or_(a, and_(b, c)), and a chain of equal operators grows to
  // the left.
  std::unique_ptr<condition> or_condition() {
    std::unique_ptr<condition> c = and_condition();
    while (at_keyword("OR")) {
      next();
      c = joined(condition::kind::or_, std::move(c), and_condition());
    }
    return c;
  }
  std::unique_ptr<condition> and_condition() {
    std::unique_ptr<condition> c = not_condition();
    while (at_keyword("AND")) {
      next();
      c = joined(condition::kind::and_, std::move(c), not_condition());
    }
    return c;
  }
  std::unique_ptr<condition> not_condition() {
    if (at_keyword("NOT")) {
      next();
      // Calls itself, so NOT NOT is accepted, and takes only one comparison or one bracketed
      // condition: "NOT a = 1 AND b = 2" negates a = 1 alone.
      return joined(condition::kind::not_, not_condition(), nullptr);
    }
    if (peek().type == token::kind::op && peek().text == "(") {
      next();
      std::unique_ptr<condition> c = or_condition();
      if (!(peek().type == token::kind::op && peek().text == ")"))
        throw parse_error("Hiányzik a záró zárójel " + column(peek().at) + ".");
      next();
      return c;
    }
    auto c = std::make_unique<condition>();
    c->field = field_name();
    const token& k = peek();
    static const std::pair<std::string_view, compare_op> ops[] = {
        {"=", compare_op::eq}, {"<>", compare_op::ne}, {"<", compare_op::lt},
        {"<=", compare_op::le}, {">", compare_op::gt}, {">=", compare_op::ge}};
    bool found = false;
    // A comparison has a field on the left and a literal on the right. Brackets are op tokens too,
    // but they are not in the table, so "a ( 1" is refused here.
    if (k.type == token::kind::op)
      for (const auto& [text, op] : ops)
        if (k.text == text) {
          c->op = op;
          found = true;
        }
    if (!found)
      throw parse_error("Összehasonlító jel kell (=, <>, <, <=, >, >=) " + column(k.at) + ".");
    next();
    c->value = value();
    return c;
  }

  std::vector<token> t_;
  std::size_t pos_ = 0;
};

}  // namespace

parse_result parse_command(std::string_view line) {
  parse_result r;
  try {
    std::vector<token> tokens = tokenize(line);
    if (tokens.size() == 1) {
      r.error = "Üres parancs.";
      return r;
    }
    r.parsed = parser(std::move(tokens)).parse();
  } catch (const parse_error& e) {
    r.error = e.what();
  }
  return r;
}

const std::vector<std::string>& command_help() {
  static const std::vector<std::string> lines = {
      "SUGO (vagy HELP) - a parancsok listája",
      "STRUCTURE tábla - a tábla mezői",
      "COUNT tábla [FOR feltétel] - a rekordok száma",
      "LIST tábla [FOR feltétel] - a rekordok (legfeljebb 200)",
      "REPLACE tábla mező WITH érték [FOR feltétel] - mező cseréje",
      "DELETE tábla [FOR feltétel] - törlésre jelölés",
      "RECALL tábla [FOR feltétel] - törlés visszavonása",
      "PACK tábla - a törölt rekordok eltávolítása",
      "REINDEX tábla - az indexek újraépítése",
      "ADD COLUMN tábla mező C|N|D|L [szélesség [tizedes]] - új mező",
      "WIDEN tábla mező szélesség - mező szélesítése",
      "OPEN ablaknév - a program egy ablakának megnyitása (pl. c128)",
      "Feltétel: mező = érték, <>, <, <=, >, >=, AND, OR, NOT, zárójelek",
      "Érték: 'szöveg', 123.45, {2024.10.25}, {} (üres dátum), .T., .F.",
  };
  return lines;
}

}  // namespace balnex::maintenance::console
