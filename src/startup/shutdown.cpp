#include "startup/shutdown.h"

namespace balnex {

shutdown_actions& program_shutdown() {
  static shutdown_actions actions;
  return actions;
}

void rollback_all_transactions() {
  auto& rollback = program_shutdown().rollback_transaction;
  if (!rollback) return;
  // A transaction that would not go away must not hang the way out.
  for (int guard = 0; guard < 10'000 && rollback(); ++guard) {
  }
}

bool kilep() {
  auto& a = program_shutdown();
  if (a.restore_main_window) a.restore_main_window();
  if (a.close_all_tables) a.close_all_tables();
  if (a.close_all_containers) a.close_all_containers();
  return true;
}

}  // namespace balnex
