// progress_sink: how the settlement's file writers tell the window that a
// file copy is under way, without knowing any window.
//
// The settlement window passes one that opens the shell's waitform on
// begin() and closes it on end(); tests pass a recorder, and callers that
// show nothing pass silent_progress(). progress_scope pairs the two calls,
// so a copy that throws still closes the window.
#pragma once

#include <string_view>

namespace balnex::settlement {

class progress_sink {
 public:
  virtual ~progress_sink() = default;
  virtual void begin(std::string_view title, std::string_view line) = 0;
  virtual void end() = 0;
};

// A sink that shows nothing.
progress_sink& silent_progress();

// The caption of the window shown around every file copy.
inline constexpr std::string_view copy_title = "Másolás";

class progress_scope {
 public:
  progress_scope(progress_sink& sink, std::string_view title, std::string_view line)
      : sink_(sink) {
    sink_.begin(title, line);
  }
  ~progress_scope() { sink_.end(); }
  progress_scope(const progress_scope&) = delete;
  progress_scope& operator=(const progress_scope&) = delete;

 private:
  progress_sink& sink_;
};

}  // namespace balnex::settlement
