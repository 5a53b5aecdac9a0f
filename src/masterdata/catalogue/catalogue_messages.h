// catalogue_messages: the messages the catalogue forms show, built in one
// place so that each window says them alike. Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "routines/message_box.h"

namespace balnex::masterdata {

inline void show_stop(message_box& mb, std::string_view text, std::string_view title = {}) {
  message m;
  m.text = std::string(text);
  m.title = std::string(title);
  m.icon = mb_icon::stop;
  mb.show(m);
}

inline void show_information(message_box& mb, std::string_view text) {
  message m;
  m.text = std::string(text);
  m.icon = mb_icon::information;
  mb.show(m);
}

}  // namespace balnex::masterdata
