// program_error: an unexpected failure that carries what the error handler
// shows about it: an error number, the message, the statement that failed,
// and where (routine and line).
//
// Code of any layer throws it when it meets a state it cannot go on from
// and knows better than a plain std::runtime_error what went wrong. It is
// caught once, by the program's error handler (ERRHAND), which shows the
// fields and ends the program. Routine and line default to the place of
// the throw.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>
#include <utility>

namespace balnex {

class program_error : public std::runtime_error {
 public:
  program_error(int number, const std::string& message, std::string source = {},
                std::source_location where = std::source_location::current())
      : std::runtime_error(message),
        number_(number),
        source_(std::move(source)),
        routine_(where.function_name()),
        line_(static_cast<int>(where.line())) {}

  int number() const { return number_; }
  // The statement that failed, as the program would write it; may be empty.
  const std::string& source() const { return source_; }
  const std::string& routine() const { return routine_; }
  int line() const { return line_; }

 private:
  int number_;
  std::string source_;
  std::string routine_;
  int line_;
};

}  // namespace balnex
