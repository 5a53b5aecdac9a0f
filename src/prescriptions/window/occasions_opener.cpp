/*
 * Wraps the modal occasions window in a callable that keeps a reference to ctx, which must
 * therefore outlive it.
 */
#include "prescriptions/window/occasions_opener.h"

#include "prescriptions/occasions/forgdat_form.h"

namespace balnex::prescriptions {

occasions_opener forgdat_opener(shell::form_context& ctx) {
  return [&ctx](QWidget* parent, const occasions_request& request) {
    forgdat_form window(parent, ctx, request.sorszam, request.forgtet_recno, request.view_only);
    window.exec();
  };
}

}  // namespace balnex::prescriptions
