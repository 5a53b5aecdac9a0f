// window_rig: what the maintenance windows' tests share: the installation
// and a session on its code folder bound into a form context with a
// scripted message box, a fixed clock, a drive table and a folder picker
// that answers as told. Header only.
#pragma once

#include "maintenance_fixture.h"
#include "platform/clock.h"
#include "platform/drive_table.h"
#include "platform/recording_folder_picker.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "shell/form_context.h"

namespace balnex::maintenance::testing {

struct window_rig {
  window_rig() {
    env.fokonyvtar = inst.program().string();
    env.tbkod = "123456";
    env.tb_path = (inst.program() / "tbfelad").string() + "/";
    fs::create_directories(inst.program() / "tbfelad");
  }

  installation inst;
  session s{inst.code_folder()};
  environment env;
  scripted_message_box mb;
  platform::fixed_clock clock{ymd(2024, 10, 25), {10, 30, 0}};
  platform::drive_table drives;
  platform::recording_folder_picker picker;
  shell::form_context ctx{env, mb, clock, &s.areas(), nullptr, &drives};
};

}  // namespace balnex::maintenance::testing
