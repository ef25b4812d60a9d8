# The crash test's child program: platform_tests starts it, lets it write to a player store
# and kills it mid-write. It lives outside tests/platform so that suite's glob skips it.
add_executable(kv_crash_child ${CMAKE_CURRENT_LIST_DIR}/KvCrashChild.cpp)
target_link_libraries(kv_crash_child PRIVATE bw_platform)

if(TARGET platform_tests)
  add_dependencies(platform_tests kv_crash_child)
  target_compile_definitions(platform_tests PRIVATE BW_KV_CRASH_CHILD="$<TARGET_FILE:kv_crash_child>")
endif()
