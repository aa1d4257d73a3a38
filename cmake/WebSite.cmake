# The page of the browser build: build/web/site holds deadlane.{js,wasm,data} and the page's own files.
set(DEADLANE_SITE_DIR "${CMAKE_BINARY_DIR}/site")
set(font_dir /usr/share/fonts/truetype/dejavu)
set_target_properties(deadlane PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${DEADLANE_SITE_DIR}")
target_link_options(deadlane PRIVATE
  -sENVIRONMENT=web -sNODERAWFS=0 -sINITIAL_MEMORY=64MB -lidbfs.js -sFORCE_FILESYSTEM=1)

# The fonts go into the download at the paths the game reads them from, cut down (with fonttools'
# pyftsubset, where installed) to the characters the font atlas bakes: the same glyphs, metrics and
# kerning, half the bytes.
find_program(PYFTSUBSET pyftsubset)
set(baked "U+0020-007E,U+00A0-00FF,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026,U+20AC,U+2190-2193,U+2605")
set(font_files)
foreach(face DejaVuSans DejaVuSans-Bold)
  set(source "${font_dir}/${face}.ttf")
  if(PYFTSUBSET)
    set(packed "${CMAKE_BINARY_DIR}/fonts/${face}.ttf")
    add_custom_command(OUTPUT "${packed}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
      COMMAND ${PYFTSUBSET} "${source}" "--unicodes=${baked}" --layout-features=kern --legacy-kern --drop-tables+=MATH --no-hinting
              --name-IDs=* "--output-file=${packed}"
      DEPENDS "${source}" VERBATIM)
  else()
    set(packed "${source}")
  endif()
  list(APPEND font_files "${packed}")
  target_link_options(deadlane PRIVATE "SHELL:--preload-file ${packed}@${source}")
endforeach()
# the atlas of those fonts, baked now (the bake tool under node) so that the page's start only reads it
set(atlas "${CMAKE_BINARY_DIR}/fonts/font-atlas.bin")
add_custom_command(OUTPUT "${atlas}"
  COMMAND bake_font_atlas "${atlas}" ${font_files}
  DEPENDS bake_font_atlas ${font_files} VERBATIM)
target_link_options(deadlane PRIVATE "SHELL:--preload-file ${atlas}@/usr/share/deadlane/font-atlas.bin")
list(APPEND font_files "${atlas}")
add_custom_target(deadlane_web_fonts DEPENDS ${font_files})
add_dependencies(deadlane deadlane_web_fonts)
set_property(TARGET deadlane APPEND PROPERTY LINK_DEPENDS ${font_files})
file(GLOB page_files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/web/*")
list(REMOVE_ITEM page_files "${PROJECT_SOURCE_DIR}/web/sw.js")  # written by finish_site.py
foreach(f ${page_files})
  get_filename_component(name "${f}" NAME)
  configure_file("${f}" "${DEADLANE_SITE_DIR}/${name}" COPYONLY)
endforeach()
# the desktop icon serves the page too (tab, home screen)
configure_file("${PROJECT_SOURCE_DIR}/app/desktop/deadlane.svg" "${DEADLANE_SITE_DIR}/icon.svg" COPYONLY)

# The PNG icons (home screen, install, apple-touch-icon), painted at build time by a tool of this build,
# run under node like the unit suites.
add_executable(deadlane_make_icons "${PROJECT_SOURCE_DIR}/web/tools/make_icons.cpp")
target_link_libraries(deadlane_make_icons PRIVATE deadlane_stb)
set(icon_files)
foreach(icon icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
  list(APPEND icon_files "${DEADLANE_SITE_DIR}/${icon}")
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:deadlane_make_icons> "${DEADLANE_SITE_DIR}"
  DEPENDS deadlane_make_icons VERBATIM)
add_custom_target(deadlane_web_icons DEPENDS ${icon_files})

# After every build: the offline copy's service worker, named by the build, and gzip copies of the files.
find_program(PYTHON3 python3 REQUIRED)
add_custom_target(deadlane_site ALL
  COMMAND ${PYTHON3} "${PROJECT_SOURCE_DIR}/web/tools/finish_site.py" "${PROJECT_SOURCE_DIR}/web/sw.js" "${DEADLANE_SITE_DIR}"
  DEPENDS "${PROJECT_SOURCE_DIR}/web/sw.js" "${PROJECT_SOURCE_DIR}/web/tools/finish_site.py" VERBATIM)
add_dependencies(deadlane_site deadlane deadlane_web_icons)
