// The style sheet of report.html, inline so that the page is one file: for
// the screen, and for print (no backgrounds, charts kept whole on a page).
#pragma once

#include <string_view>

namespace matrix_bench {

// The raw string ends at the first closing parenthesis followed by a double quote, so no rule may
// contain that pair. Order and specificity matter: "#results td.good" and its fellows outrank
// "#results td", so that long verdicts wrap while figures stay on one line, and the print block
// must come last, since its "th, tr.bad-row td" only ties with the screen rules it overrides.
// Charts share a row while each gets 28rem: a width of 90rem holds three (3 * 28 + 2 gaps of 1 =
// 86), a width of 80rem two, which grow to 39.5rem each.
inline constexpr std::string_view html_page_style = R"(
body { font-family: system-ui, sans-serif; margin: 1.5rem auto; max-width: 90rem; padding: 0 1rem;
       color: #1a1a1a; line-height: 1.4; }
h1 { font-size: 1.6rem; margin-bottom: .3rem; }
h2 { font-size: 1.25rem; border-bottom: 1px solid #ccc; padding-bottom: .2rem; margin-top: 2rem; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: .15rem 1rem; }
dl.facts dt { font-weight: 600; }
dl.facts dd { margin: 0; }
table { border-collapse: collapse; font-size: .9rem; margin: .5rem 0; }
th, td { border: 1px solid #ccc; padding: .2rem .45rem; text-align: left; vertical-align: top; }
th { background: #f0f0f0; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
#results td { white-space: nowrap; }
#results td.good, #results td.bad, #results td.warn { white-space: normal; min-width: 12rem; }
#results { overflow-x: auto; }
code, pre { font-family: ui-monospace, monospace; font-size: .85rem; }
code.digest { word-break: break-all; }
pre.output { background: #f6f6f6; border: 1px solid #ddd; padding: .4rem; white-space: pre-wrap;
             word-break: break-all; margin: .2rem 0 .6rem; }
.mark { font-weight: 700; }
.good { color: #176b25; }
.bad { color: #b00020; font-weight: 600; }
.warn { color: #8a5a00; }
tr.bad-row td { background: #fdecee; }
.status-incomplete { color: #b00020; font-weight: 700; }
figure { margin: .5rem 0 1rem; }
figure svg { max-width: 100%; height: auto; }
.charts { display: flex; flex-wrap: wrap; gap: 0 1rem; }
.charts figure { flex: 1 1 28rem; max-width: 50rem; }
.roofline-chart { max-width: 72rem; }
nav a { margin-right: .8rem; }
@media print {
  body { max-width: none; margin: 0; font-size: 10pt; }
  nav { display: none; }
  th, tr.bad-row td { background: none; }
  figure, table { break-inside: avoid; }
  section.program { break-before: page; }
  a { color: inherit; text-decoration: none; }
}
)";

}  // namespace matrix_bench
