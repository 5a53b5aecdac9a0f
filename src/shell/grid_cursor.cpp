/*
 * Passes the position estimate and the move by fraction on to the store's functions.
 */
#include "shell/grid_cursor.h"

#include "store/cursor/cursor_position.h"

namespace balnex::shell {

double table_cursor::position() { return store::estimated_position(c_); }

bool table_cursor::go_near(double fraction) { return store::go_near(c_, fraction); }

}  // namespace balnex::shell
