// The fund's settlement files: the byte-level constants of the header file
// (FEJ) and the data file (FRG).
//
// A record is its fields at full width without separators, followed by
// CR LF; after the last record the file ends with one byte 26. The field
// order and widths are those of the work tables tbfej, tbforg and tbforg6
// (store/schema.cpp), which hold the records as text ready to be copied.
// Used by the file writer, the line builder and, later, the read-back check.
#pragma once

#include <cstddef>
#include <string_view>

namespace balnex::settlement {

inline constexpr std::string_view record_end = "\r\n";
inline constexpr char file_end = 26;

inline constexpr std::size_t header_record_length = 51;
inline constexpr std::size_t data_record_length_382 = 382;
inline constexpr std::size_t data_record_length_400 = 400;

// A diskette in drive A: takes this many data records per volume.
inline constexpr std::size_t records_per_diskette = 3600;

// Widths of the numbers written into a data record.
inline constexpr int quantity_width = 14;  // MENNY, FMENNY: 6 decimals
inline constexpr int quantity_decimals = 6;
inline constexpr int amount_width = 12;  // FAR, TBAR, TBFT, TERIT, KVAFT: 2 decimals
inline constexpr int amount_decimals = 2;

// The correction type of a withdrawn prescription.
inline constexpr std::string_view korrvissza = "44";

}  // namespace balnex::settlement
