#include "settlement/run_state.h"

#include <stdexcept>
#include <utility>

namespace balnex::settlement {

settlement_run_state::settlement_run_state(std::function<void()> store_serial)
    : store_serial_(std::move(store_serial)) {
  if (!store_serial_) throw std::invalid_argument("settlement_run_state needs a serial writer");
}

void settlement_run_state::run_done(bool trial) {
  // The window runs once; a second call would be a fault of the window,
  // and letting it turn a trial into a real run would store the serial.
  if (has_run_) throw std::logic_error("the settlement window runs only once");
  has_run_ = true;
  trial_ = trial;
}

bool settlement_run_state::handed_over() {
  if (!has_run_ || trial_ || stored_) return false;
  store_serial_();  // a failure travels on and leaves the serial unstored
  stored_ = true;
  return true;
}

}  // namespace balnex::settlement
