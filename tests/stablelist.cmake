# Lists a test program's tests twice: the lists must be the same, or CTest's
# names and the test runners' filters change from one run to the next (a
# case printed by its bytes shows its pointers, which move at every run).
foreach(run 1 2)
    execute_process(COMMAND ${TEST} --gtest_list_tests OUTPUT_VARIABLE list${run} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${TEST} --gtest_list_tests failed: ${result}")
    endif()
endforeach()
if(NOT list1 STREQUAL list2)
    string(REPLACE "\n" ";" lines1 "${list1}")
    string(REPLACE "\n" ";" lines2 "${list2}")
    foreach(line IN LISTS lines1)
        if(NOT line IN_LIST lines2)
            message("differs: ${line}")
        endif()
    endforeach()
    message(FATAL_ERROR "the test list of ${TEST} differs between two runs")
endif()
