# Service settings ship next to the game, so operators change them without a rebuild of the code.
file(GLOB dm_config_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/config/*.json)
dm_copy_assets(dm_config config ${dm_config_files})
