// service_classification: the services a classified bath keeps. A bath
// classified national, district or local settles only services of its
// level, which the seventh character of the service code gives.
//
// The company form calls this on OK when the classification is not blank.
#pragma once

#include "store/cursor/cursor.h"

namespace balnex::masterdata {

struct classification_result {
  int recalled = 0;  // services deleted earlier and brought back
  int deleted = 0;   // services of another level
};

// Over every record of cikkek, deleted ones included: brings back every
// deleted service, then deletes each whose code's seventh character is not
// `digit` (a code shorter than seven characters counts as another level).
// The records whose state does not change are not written. The cursor is
// left on the top visible record.
classification_result keep_services_of_class(store::cursor& cikkek, char digit);

}  // namespace balnex::masterdata
