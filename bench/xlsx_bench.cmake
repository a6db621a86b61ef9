# Exporting and importing a full glossary as a spreadsheet file against
# the same as a CSV table.
add_executable(mirexa_xlsx_bench ${CMAKE_CURRENT_LIST_DIR}/xlsx_bench.cpp)
target_link_libraries(mirexa_xlsx_bench PRIVATE mirexa_exchange benchmark::benchmark
  mirexa_warnings)
