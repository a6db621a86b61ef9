# Copy and paste of a full glossary against loading it; select all, the
# delete of the selection and its undo against a merge.
add_executable(mirexa_clipboard_bench ${CMAKE_CURRENT_LIST_DIR}/clipboard_bench.cpp)
target_link_libraries(mirexa_clipboard_bench PRIVATE mirexa_document benchmark::benchmark
                                                     mirexa_warnings)
