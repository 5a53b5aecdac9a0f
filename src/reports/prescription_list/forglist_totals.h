// forglist_totals: the total rows of the prescription list (slista) and
// the rows it prints.
//
// The items are taken in order of legal title, then service code (items
// of one title and code in the order of the selection). Each run of one
// title and code gives a row with its quantity, value, co-payment and
// support summed and the name of its first item; each title then a row of
// the title's sums with its short name in capitals ("NORM" ... "E90") and
// "jogcím összesen", and a blank separator; last the grand total "MIND"
// "összesen ***". Without totals only, a heading row "Összesítések:"
// comes first. Every total row has sorszam_a "*". Qt-free.
#pragma once

#include <vector>

#include "reports/prescription_list/forglist_rows.h"

namespace balnex::reports {

// slista for the rows of lista.
std::vector<forglist_row> forglist_totals(const std::vector<forglist_row>& lista, bool totals_only);

// What is printed: the item rows in the selection's order (none with
// totals only), then slista.
std::vector<forglist_row> forglist_print_rows(std::vector<forglist_row> lista, bool totals_only);

}  // namespace balnex::reports
