/*
 * Builds the total rows by sorting positions of the items by title and code and summing each run
 * in one pass. Every item is added to three sums at once, for its service, its title and the whole
 * list, so the levels agree with each other. The results use the item row's structure, with "*" in
 * sorszam_a telling them apart.
 */
#include "reports/prescription_list/forglist_totals.h"

#include <algorithm>
#include <numeric>

#include "routines/environment.h"
#include "shell/letter_case.h"

namespace balnex::reports {

namespace {

struct sums {
  Decimal menny, ertek, terit, tbtam;
  void add(const forglist_row& r) {
    menny += r.menny;
    ertek += r.ertek;
    terit += r.terit;
    tbtam += r.tbtam;
  }
};

// A new total row, marked "*".
forglist_row marked_row() {
  forglist_row row;
  row.sorszam_a.push_back('*');  // not = "*": GCC 12 warns wrongly of overlapping copies
  return row;
}

forglist_row total_row(const sums& s, std::string cikk, std::string cikknev) {
  forglist_row row = marked_row();
  row.menny = s.menny;
  row.ertek = s.ertek;
  row.terit = s.terit;
  row.tbtam = s.tbtam;
  row.cikk = std::move(cikk);
  row.cikknev = std::move(cikknev);
  return row;
}

// A heading or separator row: no amounts.
forglist_row marker_row(std::string orvos, std::string cikk) {
  // The -1 makes carries_amounts answer false, which is how the report knows a marker from a real
  // total.
  forglist_row row = marked_row();
  row.orvos = std::move(orvos);
  row.cikk = std::move(cikk);
  row.menny = Decimal(-1);
  return row;
}

// "NORM", "HONV", "KGY", "ÜZEM", "E100", "E90"; "" for a title outside 1-6.
std::string title_short_name(int jog) {
  if (jog < 1 || jog > static_cast<int>(xjogcim2.size())) return "";
  return shell::to_utf8(shell::to_upper(shell::to_u32(xjogcim2[static_cast<std::size_t>(jog - 1)])));
}

}  // namespace

std::vector<forglist_row> forglist_totals(const std::vector<forglist_row>& lista, bool totals_only) {
  std::vector<forglist_row> slista;
  if (!totals_only) slista.push_back(marker_row("Összesítések:", "........."));
  // Positions are sorted instead of rows, so lista keeps the selection's order for printing. The
  // stable sort keeps equal items in that order too, which decides whose name a service total
  // shows.
  std::vector<std::size_t> order(lista.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return lista[a].jog != lista[b].jog ? lista[a].jog < lista[b].jog : lista[a].cikk < lista[b].cikk;
  });
  sums all;
  // Quantities 2 and 3 of code A and 1 of code B under title 1, then 4 of A under title 2, give
  // rows 5, 1, title 6, separator, 4, title 4, separator, and last 10.
  for (std::size_t i = 0; i < order.size();) {
    const int jog = lista[order[i]].jog;
    sums title;
    while (i < order.size() && lista[order[i]].jog == jog) {
      const forglist_row& first = lista[order[i]];
      sums service;
      // The title is tested again because the same code may open the next title's run. The first
      // item always passes, so each round moves i forward.
      while (i < order.size() && lista[order[i]].jog == jog && lista[order[i]].cikk == first.cikk) {
        service.add(lista[order[i]]);
        title.add(lista[order[i]]);
        all.add(lista[order[i]]);
        ++i;
      }
      slista.push_back(total_row(service, "", first.cikknev));
    }
    slista.push_back(total_row(title, title_short_name(jog), "jogcím összesen"));
    slista.push_back(marker_row("", ""));
  }
  slista.push_back(total_row(all, "MIND", "összesen ***"));
  return slista;
}

std::vector<forglist_row> forglist_print_rows(std::vector<forglist_row> lista, bool totals_only) {
  // The totals must be taken before lista is cleared, as they are summed from its items even when
  // only totals are printed.
  std::vector<forglist_row> slista = forglist_totals(lista, totals_only);
  if (totals_only) lista.clear();
  lista.insert(lista.end(), std::make_move_iterator(slista.begin()),
               std::make_move_iterator(slista.end()));
  return lista;
}

}  // namespace balnex::reports
