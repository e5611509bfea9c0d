# The game's one font family ships in the asset folder, so nothing reads /usr/share at run time.
set(DM_FONT_SOURCE_DIR /usr/share/fonts/truetype/comfortaa
    CACHE PATH "Folder holding Comfortaa-Regular.ttf and Comfortaa-Bold.ttf (Debian: fonts-comfortaa)")

set(dm_font_outputs)
foreach(face Regular Bold)
  set(source ${DM_FONT_SOURCE_DIR}/Comfortaa-${face}.ttf)
  set(copied ${DM_ASSETS_OUT}/Fonts/Comfortaa-${face}.ttf)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: install fonts-comfortaa or set DM_FONT_SOURCE_DIR")
  endif()
  add_custom_command(OUTPUT ${copied}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${DM_ASSETS_OUT}/Fonts
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${copied}
                     DEPENDS ${source}
                     COMMENT "Copying Comfortaa-${face}.ttf into the assets")
  list(APPEND dm_font_outputs ${copied})
endforeach()

add_custom_target(dm_fonts DEPENDS ${dm_font_outputs})
add_dependencies(dm_assets dm_fonts)
