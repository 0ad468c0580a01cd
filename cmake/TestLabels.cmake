# Every test is either `quick` (unit, transcript and front-end tests: the
# suite a change is tried with, under a minute) or `slow` (installation, the
# Debian package, write faults, and what needs the Inkwell services).
# Tests found by gtest_discover_tests get their label where they are
# discovered; every folder that adds other tests calls this at its end.
set(SETCALC_SLOW_LABELS install faults inkwell slow)

function(setcalc_label_tests_by_speed)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if(NOT labels)
      set(labels "")
    endif()
    set(speed quick)
    foreach(label IN LISTS labels)
      if(label IN_LIST SETCALC_SLOW_LABELS)
        set(speed slow)
      endif()
    endforeach()
    if(NOT speed IN_LIST labels)
      list(APPEND labels ${speed})
    endif()
    set_property(TEST ${test} PROPERTY LABELS ${labels})
  endforeach()
endfunction()

# gtest_discover_tests passes one label at most; a script ctest runs after
# the discovered tests gives each test of LIST (its TEST_LIST) every label.
function(setcalc_label_discovered_tests list)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${list}_labels.cmake")
  file(WRITE "${script}"
       "foreach(test IN LISTS ${list})\n  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${ARGN}\")\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
