# The fuzz targets in the normal build: each is linked with a small main that
# feeds it its seed corpus and every input that once broke it, as a test.
file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(src IN LISTS fuzz_targets)
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" target ${name})
  add_executable(replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp ${src})
  target_link_libraries(replay_${target} PRIVATE quorvik_test_support)
  add_test(NAME fuzz.${target}
           COMMAND replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target}
                   ${CMAKE_SOURCE_DIR}/fuzz/regressions/${target})
endforeach()
