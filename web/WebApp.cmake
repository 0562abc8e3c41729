# The browser executable: the web entry point, the page's glue, and the packed resources. The
# static site is assembled from its output by scripts/build-web.sh.
set(MERGE_WEB_ASSETS "" CACHE PATH "The resources to pack (the browser's cut of assets/)")
if(NOT MERGE_WEB_ASSETS)
  message(FATAL_ERROR "MERGE_WEB_ASSETS is not set; build with `make web`")
endif()

add_executable(merge-game-web src/app/WebMain.cpp src/app/WebHttp.cpp)
set_target_properties(merge-game-web PROPERTIES OUTPUT_NAME merge-game SUFFIX ".js")
target_link_libraries(merge-game-web PRIVATE game engine_sdl)
target_link_options(merge-game-web PRIVATE
  -sMODULARIZE=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS,addRunDependency,removeRunDependency
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/sdl-helpers.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${MERGE_WEB_ASSETS}@/assets")
set_property(TARGET merge-game-web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/sdl-helpers.js ${CMAKE_SOURCE_DIR}/web/pre.js)

# The bot simulator is a desktop tool; the page does not build it.
if(TARGET sim)
  set_target_properties(sim PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
