# Painting the list widget and a key press with its paint, for a short and a
# full list at the same window size.
add_executable(mirexa_listview_bench ${CMAKE_CURRENT_LIST_DIR}/listview_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_bench_main.cpp)
target_link_libraries(mirexa_listview_bench PRIVATE mirexa_qt benchmark::benchmark mirexa_warnings)
