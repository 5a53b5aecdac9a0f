/*
 * Supplies one shared sink with empty begin and end calls, for callers that have no window to
 * show.
 */
#include "settlement/progress_sink.h"

namespace balnex::settlement {
namespace {

class silent_sink final : public progress_sink {
 public:
  void begin(std::string_view, std::string_view) override {}
  void end() override {}
};

}  // namespace

progress_sink& silent_progress() {
  static silent_sink sink;
  return sink;
}

}  // namespace balnex::settlement
