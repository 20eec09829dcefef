// Where the program's modules are found.
#pragma once

#include <filesystem>

namespace perudan::app {

// Only two folders are searched, both found from the running executable
// and never from the environment or the working directory: its own (a
// build tree) and ../lib/perudan beside it (an installation, PREFIX/bin
// and PREFIX/lib/perudan). Empty when the module is in neither.
std::filesystem::path module_path(const char* file);

}  // namespace perudan::app
