# The browser build: the SDL2 family from scripts/web-deps.sh (its prefix is on
# CMAKE_PREFIX_PATH), and the page around the game.

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
add_library(spud_sdl2 INTERFACE)
target_link_libraries(spud_sdl2 INTERFACE SDL2_image::SDL2_image-static freetype
                      SDL2::SDL2-static)

# The ad layer catches failures that a network's show may raise, and the scene reader catches
# the JSON parser's: C++ exceptions stay on, as WebAssembly's own exception handling (Chrome 95,
# Firefox 100, Safari 15.2 and later). Emscripten's older JavaScript-based exceptions route
# every call that may throw through JavaScript: a larger and slower game (about 30 ms later to
# its first frame).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Link-time optimisation: the game's code is optimised as a whole when linked.
add_compile_options(-flto)
add_link_options(-flto)

# EM_ASM blocks name their arguments $0, $1...
add_compile_options(-Wno-dollar-in-identifier-extension)

set(SPUD_WEB_DIR ${CMAKE_SOURCE_DIR}/web)

# Link options every page of the project shares (the game and the benchmark's bare page):
# memory that grows as needed; emscripten's small allocator, emmalloc (2 kB of code where
# dlmalloc has 10); WebGL calls without emscripten's own error bookkeeping (GL_TRACK_ERRORS=0:
# glGetError reports only what WebGL itself reports; nothing in the game asks, and SDL only
# with a debug context); WebGL contexts that turn on none of the browser's extensions (SDL's
# renderer uses none, and turning each on is two round trips to the browser's GPU process:
# about 19 ms before the first frame); and the page's functions that SDL's audio calls (listed
# in a file, since a "$" does not survive the build tool's quoting). The allocator and the
# WebGL settings bring the game's first frame sooner (docs/web.md, "The benchmark").
set(SPUD_WEB_LINK_OPTIONS
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sMALLOC=emmalloc
    -sGL_TRACK_ERRORS=0
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
    -sENVIRONMENT=web
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${SPUD_WEB_DIR}/sdl_audio_funcs.txt)

# Function names in the code for profiles (scripts/web.sh passes SPUD_WEB_PROFILING=1 on).
option(SPUD_WEB_PROFILING "keep function names in the browser build's code" OFF)
if(SPUD_WEB_PROFILING)
  list(APPEND SPUD_WEB_LINK_OPTIONS --profiling-funcs)
endif()

# The page around a script: web/shell.html with its script tag, as index.html of `dir`. (emcc's
# own HTML output step fails in Debian's emscripten 3.1.6.)
function(spud_page_html dir)
  set(SPUD_SCRIPT "<script async src=\"index.js\"></script>")
  configure_file(${SPUD_WEB_DIR}/shell.html ${dir}/index.html @ONLY)
endfunction()

# Makes `target` the page: index.html, the game's script, code and preloaded assets in
# ${CMAKE_BINARY_DIR}/site, the one folder of static files to serve.
function(spud_web_page target)
  target_compile_definitions(spud_app PUBLIC SPUD_ASSET_DIR="/assets")
  # The assets in two parts (web/asset_packages.mjs): the start-up scene's files preloaded into
  # the page before main, the rest fetched by the page after the first frame (rest.data and
  # rest.json beside the page). The first part is worked out again when a scene or a collection
  # changes.
  find_program(SPUD_NODE node REQUIRED)
  set(packages ${SPUD_WEB_DIR}/asset_packages.mjs)
  execute_process(COMMAND ${SPUD_NODE} ${packages} first ${CMAKE_SOURCE_DIR}/assets
                  OUTPUT_VARIABLE first OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" first "${first}")
  set(first_files)
  foreach(f IN LISTS first)
    # SHELL: keeps the repeated option from being merged into one.
    list(APPEND first_files "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${f}@/assets/${f}")
  endforeach()
  file(GLOB scene_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/scenes/*.json
       ${CMAKE_SOURCE_DIR}/assets/collections/*.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scene_files} ${packages})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${SPUD_NODE} ${packages} rest ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/site
    COMMENT "The assets fetched after the first frame: rest.data, rest.json")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  spud_page_html(${CMAKE_BINARY_DIR}/site)
  target_link_options(${target} PRIVATE
    ${SPUD_WEB_LINK_OPTIONS}
    -lidbfs.js
    --pre-js ${SPUD_WEB_DIR}/pre.js
    ${first_files}
    "-sEXPORTED_FUNCTIONS=['_main','_spud_dump','_spud_locate','_spud_scene']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','UTF8ToString']")
  # The page is rebuilt when its parts or the assets change.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${SPUD_WEB_DIR}/pre.js ${assets})
endfunction()

# The benchmark's baseline page (bench/web/): window, renderer, one cleared frame, with the
# same link options and the same page around it. Built by `scripts/web.sh bench`.
add_executable(spud_bare_page EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/web/bare_page.cpp)
target_link_libraries(spud_bare_page PRIVATE spud_sdl2)
set_target_properties(spud_bare_page PROPERTIES OUTPUT_NAME index SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bare)
spud_page_html(${CMAKE_BINARY_DIR}/bare)
target_link_options(spud_bare_page PRIVATE ${SPUD_WEB_LINK_OPTIONS})
