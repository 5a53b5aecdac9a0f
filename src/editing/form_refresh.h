// form_refresh: shows the current record again in every bound control of
// a form: the kit's text, date and number boxes, check boxes, drop-down
// lists and grids read their bindings and sources anew. The controller
// calls it wherever the form is to be refreshed; a form shows its other
// values (labels, totals) on the controller's refreshed() signal.
#pragma once

class QWidget;

namespace balnex::editing {

void refresh_bound_controls(QWidget* form);

}  // namespace balnex::editing
