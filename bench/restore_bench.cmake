# Restoring a desktop of 100, 1000 and 3000 documents against a bare QMdiArea
# handed as many subwindows: run bench/restore_bench.sh by hand (or build the
# target mirexa_restore_bench).
add_executable(mirexa_desktop_writer ${CMAKE_CURRENT_LIST_DIR}/desktop_writer.cpp)
target_link_libraries(mirexa_desktop_writer PRIVATE mirexa_core mirexa_warnings)

add_custom_target(mirexa_restore_bench
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/restore_bench.sh $<TARGET_FILE:mirexa>
          $<TARGET_FILE:mirexa_minimal_mdi> $<TARGET_FILE:mirexa_desktop_writer>
  DEPENDS mirexa mirexa_minimal_mdi mirexa_desktop_writer
  USES_TERMINAL
  COMMENT "Restore of large desktops against a bare QMdiArea")
