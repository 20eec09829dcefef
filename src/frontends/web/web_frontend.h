// The front-end for a web page: the composed 640 x 400 screen on the
// page's canvas, keys from the page's keyboard and key bar, the flight
// paced by the page's clock.
#pragma once

#include <memory>

#include "frontends/common/frontend.h"
#include "frontends/common/trace_csv.h"

namespace perudan::frontends {

std::unique_ptr<Frontend> make_web_frontend(const FrontendOptions& options);

// The session's trace, as --trace writes it, handed to the page flight by
// flight for its download.
std::unique_ptr<TraceCsv> make_web_trace();

}  // namespace perudan::frontends
