#include "masterdata/company/e_report_password.h"

#include "platform/secret_store.h"
#include "routines/text_routines.h"

namespace balnex::masterdata {

std::string e_report_password::to_store(std::string_view stored, std::string_view typed) const {
  const std::string_view now = trim_both(typed);
  const std::string_view kept = trim_right(stored);
  if (now.empty() && (kept.empty() || platform::secret_store::is_sealed(kept)))
    return std::string(kept);
  const platform::secret_store secrets(key_file_);
  return secrets.seal(now.empty() ? kept : now);
}

}  // namespace balnex::masterdata
