# CPU per key press of the list widget against a bare QListView over the same
# lines, side by side in one run: run it under Xvfb (xvfb-run -a), or it
# falls back to the offscreen platform.
add_executable(mirexa_keys_bench ${CMAKE_CURRENT_LIST_DIR}/keys_bench.cpp)
target_link_libraries(mirexa_keys_bench PRIVATE mirexa_qt mirexa_warnings)
