// recording_hooks: form hooks for tests: each logs its name, the checks
// answer as the test sets them, and any hook can run an action of the
// test (move the pointer, write a record, select another work area).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "call_log.h"
#include "editing/edit_hooks.h"

namespace balnex::editing::testing {

class recording_hooks final : public edit_hooks {
 public:
  explicit recording_hooks(call_log& log) : log_(log) {}

  // A check's answer; every check allows unless set.
  std::map<std::string, bool> answers;
  std::map<std::string, std::function<void()>> actions;

  bool modify_before_function() override { return check("modify_before_function"); }
  bool modify_after_function() override { return check("modify_after_function"); }
  bool append_before_function() override { return check("append_before_function"); }
  bool append_after_function() override { return check("append_after_function"); }
  bool delete_function() override { return check("delete_function"); }
  void delete_confirmed_function() override { run("delete_confirmed_function"); }
  void find_function() override { run("find_function"); }
  void print_function() override { run("print_function"); }
  void set_etc_control() override { run("set_etc_control"); }
  void set_etc_control2() override { run("set_etc_control2"); }

 private:
  void run(const std::string& name) {
    log_.add(name);
    if (auto it = actions.find(name); it != actions.end()) it->second();
  }
  bool check(const std::string& name) {
    run(name);
    auto it = answers.find(name);
    return it == answers.end() || it->second;
  }

  call_log& log_;
};

}  // namespace balnex::editing::testing
