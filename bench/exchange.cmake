# Registration package benchmark; bench/exchange.sh runs it against a private database.
if(TARGET solvanter_exchange_fixture)
  add_executable(bench_exchange ${CMAKE_CURRENT_LIST_DIR}/bench_exchange.cpp)
  target_link_libraries(bench_exchange PRIVATE solvanter_exchange_fixture solvanter_testsupport)
  set_target_properties(bench_exchange PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endif()
