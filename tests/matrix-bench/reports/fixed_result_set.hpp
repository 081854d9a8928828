// One fixed set of results, the same on every machine and every day, from
// which the report fixtures under tests/fixtures/reports/ are made.
#pragma once

#include "result_set.hpp"

namespace report_fixture {

// Two builds of two programs at two sizes each: relative speeds that the U
// test supports and one it cannot decide, a noisy case, a result within its
// bound, a wrong one and a failed one, notes and the system's state.
matrix_bench::ResultSet fixed_result_set();

}  // namespace report_fixture
