# Fails when a file of the minimiser includes a header of a layer above it
# (the engines, the analyses, the dialogs): linking catches calls, not headers.
# cmake -DSOURCE_DIR=setcalc/minimise -P includes_check.cmake
file(GLOB_RECURSE files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(found "")
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "^#include \"(classic|analysis|relations|selection|ui|engine|app)/")
  foreach(line ${lines})
    string(APPEND found "${file}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the minimiser includes headers of the layers above it:\n${found}")
endif()
