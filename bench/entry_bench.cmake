# Loading and saving a full glossary against a plain read, sort and unique.
add_executable(mirexa_entry_bench ${CMAKE_CURRENT_LIST_DIR}/entry_bench.cpp)
target_link_libraries(mirexa_entry_bench PRIVATE mirexa_entry benchmark::benchmark mirexa_warnings)
