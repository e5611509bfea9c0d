# Shaders are read at run time from the build's asset folder; copy each one there when it changes.
file(GLOB dm_shader_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/shaders/*.vert
     ${CMAKE_SOURCE_DIR}/assets/shaders/*.frag)
set(dm_shader_copies)
foreach(shader_source IN LISTS dm_shader_sources)
  get_filename_component(shader_file ${shader_source} NAME)
  set(shader_copy ${DM_ASSETS_OUT}/shaders/${shader_file})
  add_custom_command(OUTPUT ${shader_copy}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${shader_source} ${shader_copy}
                     DEPENDS ${shader_source}
                     COMMENT "Copying shader ${shader_file}"
                     VERBATIM)
  list(APPEND dm_shader_copies ${shader_copy})
endforeach()
add_custom_target(dm_shaders DEPENDS ${dm_shader_copies})
add_dependencies(dm_assets dm_shaders)
