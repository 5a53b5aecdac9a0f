#include "settlement/settlement_line.h"

#include <array>

#include "store/table.h"

namespace balnex::settlement {
namespace {

using L = settlement_line;
constexpr std::array<line_field, 44> fields{{
    {"FDAT", &L::fdat},
    {"BDAT", &L::bdat},
    {"KDAT", &L::kdat},
    {"ELSZDAT", &L::elszdat},
    {"KHO", &L::kho},
    {"KAKTHO", &L::kaktho},
    {"KZARO", &L::kzaro},
    {"ELSZKOD", &L::elszkod},
    {"FORGHELY", &L::forghely},
    {"ORVOS", &L::orvos},
    {"ANTSZ", &L::antsz},
    {"PECSET", &L::pecset},
    {"NAPLO", &L::naplo},
    {"TTT", &L::ttt},
    {"FTTT", &L::fttt},
    {"EAN", &L::ean},
    {"MUNKALAP", &L::munkalap},
    {"GYARTAS", &L::gyartas},
    {"FORGKOD", &L::forgkod},
    {"TERMEKKOD", &L::termekkod},
    {"JOGCIMKOD", &L::jogcimkod},
    {"ENGSZAM", &L::engszam},
    {"MAGIOSZT", &L::magioszt},
    {"AFA", &L::afa},
    {"MENNY", &L::menny},
    {"FAR", &L::far},
    {"TBAR", &L::tbar},
    {"TBFT", &L::tbft},
    {"TERIT", &L::terit},
    {"KVAFT", &L::kvaft},
    {"IGENYBE", &L::igenybe},
    {"SZULDAT", &L::szuldat},
    {"KGYSZAM", &L::kgyszam},
    {"BNO", &L::bno},
    {"KORTORZS", &L::kortorzs},
    {"KORDOLG", &L::kordolg},
    {"TRAZONV", &L::trazonv},
    {"SZPECS", &L::szpecs},
    {"SZJDAT", &L::szjdat},
    {"SWAZON", &L::swazon},
    {"VCIKDAT", &L::vcikdat},
    {"HELY", &L::hely},
    {"CITO", &L::cito},
    {"FMENNY", &L::fmenny},
}};

}  // namespace

std::span<const line_field> line_fields() { return fields; }

void store_line(store::table& tbforg, const settlement_line& line) {
  store::record_buffer record = tbforg.new_record();
  for (const line_field& f : fields) record.set_text(tbforg.field_index(f.name), line.*f.member);
  tbforg.append(record);
}

line_store::line_store(store::table& tbforg) : tbforg_(&tbforg), record_(tbforg.new_record()) {
  fields_.reserve(fields.size());
  for (const line_field& f : fields) fields_.push_back(tbforg.field_index(f.name));
}

void line_store::append(const settlement_line& line) {
  record_.clear();
  for (std::size_t i = 0; i < fields.size(); ++i)
    record_.set_text(fields_[i], line.*fields[i].member);
  tbforg_->append(record_);
}

}  // namespace balnex::settlement
