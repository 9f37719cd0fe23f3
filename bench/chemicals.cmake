# Table five with 199 chemical sheets of 20 rows in each strip list, and tables four
# and six built from them, in the program and in the mariadb client.
# Run by hand: cmake --build build --target bench-chemicals
add_executable(bench_chemicals EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_chemicals.cpp)
target_link_libraries(bench_chemicals PRIVATE solvanter_registration)
target_compile_definitions(bench_chemicals PRIVATE SOLVANTER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_custom_target(bench-chemicals
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/chemicals.sh $<TARGET_FILE:bench_chemicals>
  DEPENDS bench_chemicals
  USES_TERMINAL)
