# Tests of the About box, included by tests/CMakeLists.txt.

# Pure pieces: file times, the driver report on layouts of its own, registry
# reads, library versions, the banner's palette and drawing. The executable
# carries the About resources and two bitmaps with colour tables.
add_executable(about_units_test
    AboutUnitsTest.cpp
    AboutTestSupport.cpp
    fixtures/about_units.rc)
# hostcore for ProgramFolder.h, a header of its own.
target_include_directories(about_units_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
target_link_libraries(about_units_test PRIVATE about_units plugin_resources hostcore test_main)
add_dependencies(about_units_test driver_package TKSU ZeDezIRU fixture_no_version
    fixture_version_10_20)
set_source_files_properties(fixtures/about_units.rc PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/res/About.rc;${CMAKE_SOURCE_DIR}/res/aboutres.h;${CMAKE_SOURCE_DIR}/res/banner.bmp;${CMAKE_CURRENT_SOURCE_DIR}/fixtures/palette8.bmp;${CMAKE_CURRENT_SOURCE_DIR}/fixtures/palette4.bmp")
gtest_discover_tests(about_units_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)

# The About box in the host: part of plugin_host_test, under its lock. It
# reads the layout that scripts/tracker-layout.sh installs in the prefix.
target_sources(plugin_host_test PRIVATE AboutBoxTest.cpp AboutTestSupport.cpp)
add_dependencies(plugin_host_test driver_package)

