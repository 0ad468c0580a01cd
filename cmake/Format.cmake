# `format` rewrites the C++ sources with clang-format, each folder under its
# own .clang-format (the engine's at the top, Inkwell's and imagelib's in
# theirs); `format-check` only reports what `format` would change.
find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXECUTABLE)
  file(GLOB_RECURSE SETCALC_FORMAT_SOURCES CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/setcalc/*.cpp ${PROJECT_SOURCE_DIR}/setcalc/*.h
       ${PROJECT_SOURCE_DIR}/inkwell/*.cpp ${PROJECT_SOURCE_DIR}/inkwell/*.h
       ${PROJECT_SOURCE_DIR}/imagelib/*.cpp ${PROJECT_SOURCE_DIR}/imagelib/*.h
       ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
       ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h
       ${PROJECT_SOURCE_DIR}/fuzz/*.cpp ${PROJECT_SOURCE_DIR}/fuzz/*.h)
  add_custom_target(format
                    COMMAND ${CLANG_FORMAT_EXECUTABLE} -i --style=file ${SETCALC_FORMAT_SOURCES}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    COMMENT "Formatting the C++ sources" VERBATIM)
  add_custom_target(format-check
                    COMMAND ${CLANG_FORMAT_EXECUTABLE} --dry-run --Werror --style=file ${SETCALC_FORMAT_SOURCES}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    COMMENT "Checking the C++ sources' format" VERBATIM)
endif()
