// The two reports of the settlement run: the error list `tbhiba` (the
// refused prescriptions with their class and text) and the summary
// `tbelszam` (the company, the period, the serial, the run's counters and
// every VAT bucket). Both are report_layouts with rows in memory, shown by
// the report writer's preview and saved by it as PDF. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "settlement/settlement_run.h"
#include "shell/report/report_layout.h"
#include "shell/report/vector_report_rows.h"

namespace balnex::settlement {

report_layout tbhiba_layout(const run_summary& summary, std::size_t errors, Date printed);
vector_report_rows tbhiba_rows(const std::vector<tbhiba_row>& errors);

report_layout tbelszam_layout(const run_summary& summary, Date printed);
vector_report_rows tbelszam_rows(const run_summary& summary);

// The caption of a VAT bucket in the summary ("27 %", "Korr. TAM").
std::string vat_bucket_caption(vat_bucket_id id);

}  // namespace balnex::settlement
