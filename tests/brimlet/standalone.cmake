# The flat-button library builds on its own: its folder, copied alone to an empty place (so that no path
# can lead back into the player's sources), is configured and built as a CMake project of its own with
# Qt and nothing else, and the register tool it makes registers the library it made, by the library's
# own export, in a private config folder.
# cmake -DSOURCE=<Riviviv folder> -DWORK=<scratch folder> [-DGENERATOR=...] [-DCOMPILER=...]
#       [-DLAUNCHER=...] -P standalone.cmake
foreach(v SOURCE WORK)
  if(NOT ${v})
    message(FATAL_ERROR "standalone.cmake needs -D${v}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config)
file(COPY ${SOURCE}/ DESTINATION ${WORK}/src)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
unset(ENV{PELLUM_COMPONENTS})

set(configure ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if(GENERATOR)
  list(APPEND configure -G ${GENERATOR})
endif()
if(COMPILER)
  list(APPEND configure -DCMAKE_CXX_COMPILER=${COMPILER})
endif()
if(LAUNCHER)
  list(APPEND configure -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the library's folder alone does not configure (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build -j 2 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the library's folder alone does not build (${rc})")
endif()

execute_process(COMMAND ${WORK}/build/brimlet-register ${WORK}/build/libBrimlet.so RESULT_VARIABLE rc)
set(registry ${WORK}/config/PellumPlayer/components.ini)
if(NOT rc EQUAL 0 OR NOT EXISTS ${registry})
  message(FATAL_ERROR "the library built alone did not register itself (${rc})")
endif()
file(READ ${registry} entries)
string(FIND "${entries}" "InprocServer=${WORK}/build/libBrimlet.so" at)
if(at LESS 0)
  message(FATAL_ERROR "the registry does not name the library built alone:\n${entries}")
endif()
message(STATUS "the library built alone from ${SOURCE} and registered ${WORK}/build/libBrimlet.so")
file(REMOVE_RECURSE ${WORK})
