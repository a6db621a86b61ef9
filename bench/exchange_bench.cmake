# Importing and exporting a full glossary as a CSV table against loading and
# saving the same entries as a glossary file.
add_executable(mirexa_exchange_bench ${CMAKE_CURRENT_LIST_DIR}/exchange_bench.cpp)
target_link_libraries(mirexa_exchange_bench PRIVATE mirexa_exchange benchmark::benchmark
  mirexa_warnings)
