# The game for web browsers (scripts/build-web): jewelkin.js, jewelkin.wasm and jewelkin.data,
# loaded by the page web/index.html. The packaged assets keep the paths the asset service knows.
set(JEWELKIN_WEB_FLAGS
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
  -lidbfs.js
  # SDL's audio for the browser calls these page helpers, which Emscripten only adds when asked.
  # (read from a file: their names begin with a dollar sign, which the build tools would mangle).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${JEWELKIN_SOURCE_ASSETS}@${JEWELKIN_SOURCE_ASSETS}"
  "SHELL:--preload-file ${JEWELKIN_BUILD_ASSETS}@${JEWELKIN_BUILD_ASSETS}")
target_link_options(jewelkin PRIVATE ${JEWELKIN_WEB_FLAGS})
set_property(TARGET jewelkin APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
# Every packaged file: an edited scene, text or picture is packed again by the next build (a new
# or removed file reruns the configure step, which lists them afresh).
file(GLOB_RECURSE jewelkin_web_assets CONFIGURE_DEPENDS "${JEWELKIN_SOURCE_ASSETS}/*")
set_property(TARGET jewelkin APPEND PROPERTY LINK_DEPENDS ${jewelkin_web_assets})
# The packed data holds the fonts: cut again (new characters in a text), they are packed again.
set_property(TARGET jewelkin APPEND PROPERTY LINK_DEPENDS
             "${JEWELKIN_BUILD_ASSETS}/Fonts/NotoSansCJK-Regular.ttc"
             "${JEWELKIN_BUILD_ASSETS}/Fonts/NotoSansCJK-Bold.ttc")
