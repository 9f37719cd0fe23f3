# Saving and loading the report's table one with many chemical rows, in the
# program and in the mariadb client.
# Run by hand: cmake --build build --target bench-report
add_executable(bench_report EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_report.cpp)
target_link_libraries(bench_report PRIVATE solvanter_report)
add_custom_target(bench-report
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/report.sh $<TARGET_FILE:bench_report>
  DEPENDS bench_report
  USES_TERMINAL)
