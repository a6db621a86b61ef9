# Start-up figures of the program against a minimal Qt MDI program: run the
# script bench/app_bench.sh by hand (or build the target mirexa_app_bench).
add_executable(mirexa_minimal_mdi ${CMAKE_CURRENT_LIST_DIR}/minimal_mdi.cpp)
target_link_libraries(mirexa_minimal_mdi PRIVATE Qt6::Widgets mirexa_warnings)

add_custom_target(mirexa_app_bench
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/app_bench.sh $<TARGET_FILE:mirexa> $<TARGET_FILE:mirexa_minimal_mdi>
  DEPENDS mirexa mirexa_minimal_mdi
  USES_TERMINAL
  COMMENT "Start-up time, memory and idle CPU of mirexa against a minimal Qt MDI program")

# CPU time and resident memory of whole processes, two programs side by
# side (bench/start_bench.sh drives it).
add_executable(mirexa_process_bench ${CMAKE_CURRENT_LIST_DIR}/process_bench.cpp)
target_link_libraries(mirexa_process_bench PRIVATE mirexa_warnings)

add_custom_target(mirexa_start_bench
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/start_bench.sh $<TARGET_FILE:mirexa>
          $<TARGET_FILE:mirexa_minimal_mdi> $<TARGET_FILE:mirexa_desktop_writer>
          $<TARGET_FILE:mirexa_process_bench>
  DEPENDS mirexa mirexa_minimal_mdi mirexa_desktop_writer mirexa_process_bench
  USES_TERMINAL
  COMMENT "CPU to the first paint, memory and many windows against their floors")
