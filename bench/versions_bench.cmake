# Keeping a version at each save against the save itself; a window's look
# at its file after a watch's notice against a stat; a reload against an open.
add_executable(mirexa_versions_bench ${CMAKE_CURRENT_LIST_DIR}/versions_bench.cpp)
target_link_libraries(mirexa_versions_bench PRIVATE mirexa_document benchmark::benchmark
  mirexa_warnings)
