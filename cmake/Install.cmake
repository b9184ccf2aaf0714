# Installs the libraries with their headers and an exported CMake package: another project
# calls find_package(SwRasterizer) and links SwRasterizer::raster (and the others), keeping the
# include form "raster/rasterizer.h". The demo's own code (app) is no library to build on.
include(CMakePackageConfigHelpers)

get_property(swr_libraries GLOBAL PROPERTY SWR_LIBRARIES)
list(REMOVE_ITEM swr_libraries app)

install(TARGETS ${swr_libraries} EXPORT SwRasterizerTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Every header of each library folder, found when installing, so new files need no listing here.
# Outside library targets named Package::Target are found again by the package's config.
set(SWR_PACKAGE_DEPENDENCIES "")
foreach(library IN LISTS swr_libraries)
  get_target_property(source_dir ${library} SOURCE_DIR)
  get_filename_component(folder ${source_dir} NAME)
  install(DIRECTORY ${source_dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder} FILES_MATCHING PATTERN "*.h")

  get_target_property(link_libraries ${library} INTERFACE_LINK_LIBRARIES)
  get_target_property(private_libraries ${library} LINK_LIBRARIES)
  foreach(dependency IN LISTS link_libraries private_libraries)
    if(dependency MATCHES "^([A-Za-z0-9_]+)::" AND NOT dependency IN_LIST swr_libraries)
      list(APPEND SWR_PACKAGE_DEPENDENCIES ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES SWR_PACKAGE_DEPENDENCIES)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/SwRasterizer)
install(EXPORT SwRasterizerTargets NAMESPACE SwRasterizer:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/SwRasterizerConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/SwRasterizerConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SwRasterizerConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SwRasterizerConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/SwRasterizerConfigVersion.cmake DESTINATION ${package_dir})
