# Replace over a full glossary against a Find Description scan of every entry.
add_executable(mirexa_replace_bench ${CMAKE_CURRENT_LIST_DIR}/replace_bench.cpp)
target_link_libraries(mirexa_replace_bench PRIVATE mirexa_document benchmark::benchmark mirexa_warnings)
