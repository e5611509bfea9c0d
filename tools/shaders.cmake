# Shaders are read at run time from the build's asset folder; copy each one there when it changes.
file(GLOB dm_shader_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/shaders/*.vert
     ${CMAKE_SOURCE_DIR}/assets/shaders/*.frag)
dm_copy_assets(dm_shaders shaders ${dm_shader_sources})
