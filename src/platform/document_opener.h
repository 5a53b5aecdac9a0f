// document_opener: opening a document with the program that the desktop
// associates with its type (the user manual, a statement just written).
//
// The answer follows the original system's convention for this service: a
// number above 32 means the request was handed over; 32 or less is the
// reason it was not. The program only checks "above 32". xdg_document_opener
// is the real one, recording_document_opener the double.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "platform/process_launcher.h"

namespace balnex::platform {

inline constexpr int open_handed_over = 42;
inline constexpr int open_no_association = 31;  // nothing can open it (this way)

struct open_request {
  open_request() = default;
  open_request(std::filesystem::path file_, std::filesystem::path working_folder_ = {},
               std::string operation_ = "open", window_style style_ = window_style::normal)
      : file(std::move(file_)),
        working_folder(std::move(working_folder_)),
        operation(std::move(operation_)),
        style(style_) {}

  std::filesystem::path file;
  std::filesystem::path working_folder;  // empty: the current folder
  std::string operation = "open";
  window_style style = window_style::normal;
};

class document_opener {
 public:
  virtual ~document_opener() = default;
  // Does not wait for the document's program.
  [[nodiscard]] virtual int open(const open_request& request) = 0;
};

}  // namespace balnex::platform
