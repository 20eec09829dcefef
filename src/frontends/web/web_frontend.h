// The front-end for a web page: the composed 640 x 400 screen on the
// page's canvas, keys from the page's keyboard and key bar, the flight
// paced by the page's clock.
#pragma once

#include <memory>

#include "frontends/common/frontend.h"

namespace perudan::frontends {

std::unique_ptr<Frontend> make_web_frontend(const FrontendOptions& options);

}  // namespace perudan::frontends
