# Keeping the unsaved work of a full glossary: what the interface thread
# spends per write, and the whole write on the writer's thread, against a
# save of the same entries.
add_executable(mirexa_unsaved_bench ${CMAKE_CURRENT_LIST_DIR}/unsaved_bench.cpp)
target_link_libraries(mirexa_unsaved_bench PRIVATE mirexa_app benchmark::benchmark mirexa_warnings)
