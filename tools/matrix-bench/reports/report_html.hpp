// report.html: the whole report as one page that opens offline: header,
// builds, the results table with every column of the Markdown one, a
// section per program (id "program-NAME") with gnuplot's charts inline, and
// the notes. Nothing is loaded from elsewhere; all text is escaped (see
// html_escape.hpp).
#pragma once

#include <string>

#include "report_input.hpp"

namespace matrix_bench {

std::string results_html(const ReportInput& input);

}  // namespace matrix_bench
