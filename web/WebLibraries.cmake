# The browser build's libraries: the ones scripts/build-web-libs.sh built for WebAssembly into
# MERGE_WEB_PREFIX, and the header-only ones from the Debian headers, as the same targets the
# desktop build links.
if(NOT MERGE_WEB_PREFIX)
  message(FATAL_ERROR "MERGE_WEB_PREFIX (the prefix of the WebAssembly libraries) is not set; build with `make web`")
endif()

# SDL2's own headers first: emscripten ships SDL 1 headers under the same <SDL.h>.
set(WEB_SDL_INCLUDE ${MERGE_WEB_PREFIX}/include/SDL2)

function(web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${MERGE_WEB_PREFIX}/lib/${file})
endfunction()
web_library(web_zlib libz.a)
web_library(web_png libpng16.a)
web_library(web_freetype libfreetype.a)
web_library(web_sdl2 libSDL2.a)
web_library(web_sdl2_ttf libSDL2_ttf.a)
web_library(web_sodium libsodium.a)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 BEFORE INTERFACE ${WEB_SDL_INCLUDE})
target_link_libraries(SDL2::SDL2 INTERFACE web_sdl2)
add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE web_sdl2_ttf web_freetype web_zlib SDL2::SDL2)
add_library(PNG::PNG INTERFACE IMPORTED)
target_include_directories(PNG::PNG INTERFACE ${MERGE_WEB_PREFIX}/include)
target_link_libraries(PNG::PNG INTERFACE web_png web_zlib)

# libsodium checks the remote configuration's signatures, as on the desktop.
add_library(WebSodium INTERFACE IMPORTED)
target_include_directories(WebSodium INTERFACE ${MERGE_WEB_PREFIX}/include)
target_link_libraries(WebSodium INTERFACE web_sodium)

# Header-only from Debian's packages; only their headers, not the host's include folder.
set(WEB_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(dir nlohmann fmt)
  if(NOT EXISTS ${WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WEB_HEADERS})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${WEB_HEADERS})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
# No threads in the page: the local services run their jobs from the main loop.
add_library(Threads::Threads INTERFACE IMPORTED)

# JSON parse errors are exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
