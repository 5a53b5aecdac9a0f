// call_log: one list of what the controller's doubles were asked to do,
// shared by the backend, the view and the hooks, so that a test can check
// the order of steps across them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace balnex::editing::testing {

struct call_log {
  std::vector<std::string> calls;

  void add(std::string call) { calls.push_back(std::move(call)); }
  void clear() { calls.clear(); }
  bool has(std::string_view call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  // Position of the first such call; calls.size() when absent.
  std::size_t at(std::string_view call) const {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }
  // The calls that are one of `wanted`, in order.
  std::vector<std::string> only(std::initializer_list<std::string_view> wanted) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (std::find(wanted.begin(), wanted.end(), c) != wanted.end()) out.push_back(c);
    return out;
  }
};

}  // namespace balnex::editing::testing
