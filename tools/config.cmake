# Service settings ship next to the game, so operators change them without a rebuild of the code.
file(GLOB dm_config_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/config/*.json)
set(dm_config_outputs)
foreach(config_file IN LISTS dm_config_files)
  get_filename_component(config_name ${config_file} NAME)
  set(config_output ${DM_ASSETS_OUT}/config/${config_name})
  add_custom_command(OUTPUT ${config_output}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${config_file} ${config_output}
                     DEPENDS ${config_file}
                     COMMENT "Copying config/${config_name}"
                     VERBATIM)
  list(APPEND dm_config_outputs ${config_output})
endforeach()
add_custom_target(dm_config DEPENDS ${dm_config_outputs})
add_dependencies(dm_assets dm_config)
