// error_info: what the error handler tells about an unexpected failure,
// and the text of its message.
//
// describe_error takes whatever was thrown and derives the five fields
// from it: program_error carries them all; for other exceptions the
// number comes from their kind, the source text names the exception's
// type, and the routine is the place that caught it (`where`).
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace balnex {

struct error_info {
  int number = 0;
  std::string message;
  std::string source;  // the statement that failed
  int line = 0;
  std::string routine;
};

// Error numbers for failures that are not a program_error.
namespace error_number {
inline constexpr int file_missing = 1;
inline constexpr int unknown = 1098;         // something that is not a std::exception
inline constexpr int invalid_argument = 11;  // a logic error: a value outside what a routine takes
inline constexpr int out_of_memory = 43;
inline constexpr int file_in_use = 108;        // exclusive use refused
inline constexpr int file_access = 1705;       // the file system refused an operation
inline constexpr int table_read_write = 1104;  // the table engine failed
inline constexpr int other = 1098;
}  // namespace error_number

error_info describe_error(std::exception_ptr error, std::string_view where);

// The handler's message: six lines and a closing one, each ended by a line
// feed followed by a carriage return, an empty line before the last.
std::string errhand_text(const error_info& info);

}  // namespace balnex
