# The regional summaries over 200,000 generated reports, in the program and in the
# mariadb client, and the spreadsheet of a 10,000-row summary.
# Run by hand: cmake --build build --target bench-summaries
add_executable(bench_summaries EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_summaries.cpp)
target_link_libraries(bench_summaries PRIVATE solvanter_report)
add_custom_target(bench-summaries
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/summaries.sh $<TARGET_FILE:bench_summaries>
  DEPENDS bench_summaries
  USES_TERMINAL)
