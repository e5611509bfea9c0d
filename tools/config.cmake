# Service settings ship next to the game, so operators change them without a rebuild of the code.
file(GLOB dm_config_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/config/*.json)
dm_copy_assets(dm_config config ${dm_config_files})

# Level recipes and the theme and skin catalogues are data the game reads at run time.
file(GLOB dm_level_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/*.json)
dm_copy_assets(dm_levels levels ${dm_level_files})
file(GLOB dm_catalog_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/catalog/*.json)
dm_copy_assets(dm_catalogs catalog ${dm_catalog_files})

# Skeletons of the customers and the door (written by tools/anim/make_rigs.py).
file(GLOB dm_anim_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/anim/*.json)
dm_copy_assets(dm_anims anim ${dm_anim_files})
