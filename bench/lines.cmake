# The production-line forms on a registration of 199 lines with 20 rows in each
# of their seven lists, in the program and in the mariadb client.
# Run by hand: cmake --build build --target bench-lines
add_executable(bench_lines EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_lines.cpp)
target_link_libraries(bench_lines PRIVATE solvanter_registration)
target_compile_definitions(bench_lines PRIVATE SOLVANTER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_custom_target(bench-lines
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/lines.sh $<TARGET_FILE:bench_lines>
  DEPENDS bench_lines
  USES_TERMINAL)
