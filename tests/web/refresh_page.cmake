# Brings the page the web tests load up to date with this source tree
# before they run, so that a change shows in them at once:
#   cmake -DPAGE=DIR -DSOURCE=DIR -P refresh_page.cmake
# PAGE must be the page/ folder of a WebAssembly build of SOURCE (what
# scripts/build-web.sh makes, build-web/page), which is built again here;
# a page of unknown origin fails, since nothing could tell it stale.
get_filename_component(tree "${PAGE}" DIRECTORY)
set(cache "${tree}/CMakeCache.txt")
if(NOT EXISTS "${cache}")
  message(FATAL_ERROR "web_page: ${PAGE} is not the page folder of a web build (scripts/build-web.sh makes "
                      "build-web/page), so whether it matches the sources cannot be told")
endif()
file(STRINGS "${cache}" home REGEX "^CMAKE_HOME_DIRECTORY:")
string(REGEX REPLACE "^[^=]*=" "" home "${home}")
file(REAL_PATH "${home}" home)
file(REAL_PATH "${SOURCE}" source)
if(NOT home STREQUAL source)
  message(FATAL_ERROR "web_page: ${PAGE} was built from ${home}, not from ${source}")
endif()
# Debian's emscripten finds its JavaScript optimiser's acorn only here.
set(ENV{NODE_PATH} /usr/share/nodejs)
function(build_again dir)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${dir}" ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "web_page: building ${dir} again failed (status ${status})")
  endif()
endfunction()
# The glyph generator the web build runs is a native program of its own.
if(EXISTS "${tree}/host/CMakeCache.txt")
  build_again("${tree}/host" --target perudan_glyphgen)
endif()
build_again("${tree}")
