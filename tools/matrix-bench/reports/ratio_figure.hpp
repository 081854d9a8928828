// A ratio of two times as it is printed in every report: three significant
// digits at any scale, so that 0.00075 and 1330 read as rightly as 1.33.
#pragma once

#include <string>

namespace matrix_bench {

// "0.000750", "0.0123", "0.999", "1.00", "12.3", "1,330", "123,000";
// digits beyond the third are zeros, grouped by thousands above 999.
// Not finite or not positive: as fmt prints it ("0", "inf", "nan").
std::string ratio_figure(double ratio);

}  // namespace matrix_bench
