# The first save of a full glossary into a folder of many files, and the
# saves after it, against writing, syncing and renaming the same bytes.
add_executable(mirexa_save_bench ${CMAKE_CURRENT_LIST_DIR}/save_bench.cpp)
target_link_libraries(mirexa_save_bench PRIVATE mirexa_entry benchmark::benchmark mirexa_warnings)
