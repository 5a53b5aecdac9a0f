// The shared temporary test folder, under the platform tests' namespace.
#pragma once

#include "support/temp_folder.h"

namespace balnex::platform::testing {
using balnex::testing::temp_folder;
}  // namespace balnex::platform::testing
