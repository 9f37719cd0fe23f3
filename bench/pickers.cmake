# Name search of the industry picker and the chemical catalogue search over a
# catalogue of 100,000 rows, in the program and in the mariadb client.
# Run by hand: cmake --build build --target bench-pickers
add_executable(bench_pickers EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_pickers.cpp)
target_link_libraries(bench_pickers PRIVATE solvanter_reference)
add_custom_target(bench-pickers
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/pickers.sh $<TARGET_FILE:bench_pickers>
  DEPENDS bench_pickers
  USES_TERMINAL)
