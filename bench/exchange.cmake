# Export and import of a big registration package, beside the mariadb client
# running the same rows. Run by hand: cmake --build build --target bench-exchange
if(TARGET solvanter_exchange_fixture)
  add_executable(bench_exchange EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_exchange.cpp)
  target_link_libraries(bench_exchange PRIVATE solvanter_exchange_fixture solvanter_testsupport)
  add_custom_target(bench-exchange
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/exchange.sh $<TARGET_FILE:bench_exchange>
    DEPENDS bench_exchange
    USES_TERMINAL)
endif()

# Backup and restore of about 500,000 registration rows beside mariadb-dump and the
# mariadb client, and a package of 10,000 reports. cmake --build build --target bench-backup
if(TARGET solvanter_exchange_fixture)
  add_executable(bench_backup EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench_backup.cpp)
  target_link_libraries(bench_backup PRIVATE solvanter_exchange_fixture solvanter_testsupport)
  add_custom_target(bench-backup
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/backup.sh $<TARGET_FILE:bench_backup>
    DEPENDS bench_backup
    USES_TERMINAL)
endif()
