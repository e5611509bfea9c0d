# Sprites: assets/art/sprites.json lists every sprite; each SVG is rasterised by rsvg-convert into
# ${DM_ASSETS_OUT}/Sprites/<path>.png at the manifest's pixel size, and the manifest follows with png names.
find_program(DM_RSVG_CONVERT rsvg-convert REQUIRED)

set(dm_art_dir ${CMAKE_SOURCE_DIR}/assets/art)
set(dm_art_manifest ${dm_art_dir}/sprites.json)
set(dm_art_stage ${CMAKE_CURRENT_BINARY_DIR}/art)
set(dm_sprites_out ${DM_ASSETS_OUT}/Sprites)
set(dm_art_rasterise ${CMAKE_CURRENT_SOURCE_DIR}/art_rasterise.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dm_art_manifest})

# Bad manifest content stops the configure with the sprite and the field to fix.
function(dm_art_fail where what)
  message(FATAL_ERROR "art: ${dm_art_manifest}: ${where}: ${what}")
endfunction()

# Reads one manifest member into `out`; a missing member fails with its name.
function(dm_art_get out json where)
  string(JSON value ERROR_VARIABLE error GET "${json}" ${ARGN})
  if(error)
    dm_art_fail("${where}" "${error}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(dm_art_check_number value where field)
  if(NOT value MATCHES "^[0-9]+(\\.[0-9]+)?$")
    dm_art_fail("${where}" "${field} must be a non-negative number, got '${value}'")
  endif()
endfunction()

file(READ ${dm_art_manifest} dm_art_json)
string(JSON dm_sprite_count ERROR_VARIABLE dm_art_error LENGTH "${dm_art_json}" sprites)
if(dm_art_error)
  dm_art_fail("sprites" "${dm_art_error}")
endif()
if(dm_sprite_count EQUAL 0)
  dm_art_fail("sprites" "the list is empty")
endif()

set(dm_sprite_pngs)
set(dm_sprite_paths)
math(EXPR dm_sprite_last "${dm_sprite_count} - 1")
foreach(index RANGE ${dm_sprite_last})
  dm_art_get(path "${dm_art_json}" "sprite ${index}" sprites ${index} path)
  set(where "sprite '${path}'")
  if(NOT path MATCHES "^[A-Za-z0-9_-]+(/[A-Za-z0-9_-]+)*$")
    dm_art_fail("${where}" "path must be names joined by '/'")
  endif()
  if(path IN_LIST dm_sprite_paths)
    dm_art_fail("${where}" "listed twice")
  endif()
  list(APPEND dm_sprite_paths ${path})

  dm_art_get(svg_name "${dm_art_json}" "${where}" sprites ${index} svg)
  dm_art_get(width "${dm_art_json}" "${where}" sprites ${index} pixels 0)
  dm_art_get(height "${dm_art_json}" "${where}" sprites ${index} pixels 1)
  dm_art_get(pivot_x "${dm_art_json}" "${where}" sprites ${index} pivot 0)
  dm_art_get(pivot_y "${dm_art_json}" "${where}" sprites ${index} pivot 1)
  dm_art_get(pixels_per_unit "${dm_art_json}" "${where}" sprites ${index} pixelsPerUnit)
  set(svg ${dm_art_dir}/${svg_name})
  if(NOT EXISTS ${svg})
    dm_art_fail("${where}" "svg file ${svg_name} does not exist in assets/art")
  endif()
  if(NOT width MATCHES "^[1-9][0-9]*$" OR NOT height MATCHES "^[1-9][0-9]*$")
    dm_art_fail("${where}" "pixels must be two positive whole numbers, got ${width} x ${height}")
  endif()
  dm_art_check_number("${pivot_x}" "${where}" "pivot x")
  dm_art_check_number("${pivot_y}" "${where}" "pivot y")
  dm_art_check_number("${pixels_per_unit}" "${where}" "pixelsPerUnit")
  if(pivot_x GREATER 1 OR pivot_y GREATER 1)
    dm_art_fail("${where}" "pivot must lie in 0..1, got ${pivot_x}, ${pivot_y}")
  endif()
  if(NOT pixels_per_unit GREATER 0)
    dm_art_fail("${where}" "pixelsPerUnit must be above 0")
  endif()

  # The size lives in the command line, which make does not track: a stamp that changes only with the
  # size re-runs this one sprite when its numbers change.
  set(size_stamp ${dm_art_stage}/${path}.size)
  file(CONFIGURE OUTPUT ${size_stamp} CONTENT "${width}x${height}\n")
  set(png ${dm_sprites_out}/${path}.png)
  get_filename_component(png_dir ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${CMAKE_COMMAND} -DRSVG=${DM_RSVG_CONVERT} -DSVG=${svg} -DPNG=${png} -DWIDTH=${width}
            -DHEIGHT=${height} -DDEPFILE=${dm_art_stage}/${path}.d -P ${dm_art_rasterise}
    DEPENDS ${svg} ${size_stamp} ${dm_art_rasterise}
    DEPFILE ${dm_art_stage}/${path}.d
    COMMENT "Rasterising sprite ${path}"
    VERBATIM)
  list(APPEND dm_sprite_pngs ${png})

  # The shipped manifest names the png beside it instead of the svg source.
  string(JSON dm_art_json REMOVE "${dm_art_json}" sprites ${index} svg)
  string(JSON dm_art_json SET "${dm_art_json}" sprites ${index} png "\"${path}.png\"")
endforeach()

set(dm_sprite_manifest_stage ${dm_art_stage}/sprites.json)
file(CONFIGURE OUTPUT ${dm_sprite_manifest_stage} CONTENT "${dm_art_json}\n" @ONLY)
add_custom_command(
  OUTPUT ${dm_sprites_out}/sprites.json
  COMMAND ${CMAKE_COMMAND} -E copy ${dm_sprite_manifest_stage} ${dm_sprites_out}/sprites.json
  DEPENDS ${dm_sprite_manifest_stage}
  COMMENT "Copying the sprite manifest"
  VERBATIM)

add_custom_target(dm_sprites DEPENDS ${dm_sprite_pngs} ${dm_sprites_out}/sprites.json)
add_dependencies(dm_assets dm_sprites)
