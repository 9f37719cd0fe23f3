# Two desks saving registrations and importing packages on a three-node Galera
# cluster, one node killed and brought back on the way (see bench/README.md).
# Run by hand: cmake --build build --target bench-galera
add_executable(bench_galera EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_galera.cpp)
target_link_libraries(bench_galera PRIVATE solvanter_shell)
set_target_properties(bench_galera PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
add_custom_target(bench-galera
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/galera.sh $<TARGET_FILE:solvanter> $<TARGET_FILE:bench_galera>
  DEPENDS solvanter bench_galera
  USES_TERMINAL)
