# Undo and redo against the merge and the single edits they take back.
add_executable(mirexa_undo_bench ${CMAKE_CURRENT_LIST_DIR}/undo_bench.cpp)
target_link_libraries(mirexa_undo_bench PRIVATE mirexa_document benchmark::benchmark mirexa_warnings)
