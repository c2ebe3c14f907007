# The game for web browsers (scripts/build-web): jewelkin.js and jewelkin.wasm, loaded by the page
# web/index.html. The packaged files are not linked in: tools/web/pack-assets packs them and
# web/packs.js writes them under /assets, where the asset service looks in this build.
set(JEWELKIN_WEB_FLAGS
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # SDL's audio for the browser calls these page helpers, which Emscripten only adds when asked.
  # (read from a file: their names begin with a dollar sign, which the build tools would mangle).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/packs.js")
target_link_options(jewelkin PRIVATE ${JEWELKIN_WEB_FLAGS})
set_property(TARGET jewelkin APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js"
                                                          "${CMAKE_SOURCE_DIR}/web/packs.js")
