# The page of the browser build: build/web/site holds deadlane.{js,wasm,data} and the page's own files.
set(DEADLANE_SITE_DIR "${CMAKE_BINARY_DIR}/site")
set(font_dir /usr/share/fonts/truetype/dejavu)
set_target_properties(deadlane PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${DEADLANE_SITE_DIR}")
target_link_options(deadlane PRIVATE
  -sENVIRONMENT=web -sNODERAWFS=0 -sINITIAL_MEMORY=64MB -lidbfs.js -sFORCE_FILESYSTEM=1
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
file(GLOB page_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/web/*")
foreach(f ${page_files})
  get_filename_component(name "${f}" NAME)
  configure_file("${f}" "${DEADLANE_SITE_DIR}/${name}" COPYONLY)
endforeach()
# the desktop icon serves the page too (tab, home screen)
configure_file("${PROJECT_SOURCE_DIR}/app/desktop/deadlane.svg" "${DEADLANE_SITE_DIR}/icon.svg" COPYONLY)
