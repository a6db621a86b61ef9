# The live filter: one keystroke's step against a plain case-folding scan,
# and a paint of a narrowed list against a full one.
add_executable(mirexa_filter_bench ${CMAKE_CURRENT_LIST_DIR}/filter_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_bench_main.cpp)
target_link_libraries(mirexa_filter_bench PRIVATE mirexa_qt benchmark::benchmark mirexa_warnings)
