# Table seven with 50 rows in each of its seven lists: load, save and the totals,
# in the program and in the mariadb client.
# Run by hand: cmake --build build --target bench-pollution
add_executable(bench_pollution EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_pollution.cpp)
target_link_libraries(bench_pollution PRIVATE solvanter_registration)
target_compile_definitions(bench_pollution PRIVATE SOLVANTER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_custom_target(bench-pollution
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/pollution.sh $<TARGET_FILE:bench_pollution>
  DEPENDS bench_pollution
  USES_TERMINAL)
