# Makes the release packages from the built program: the NSIS installer and the
# portable zip. Run by the build (packaging/CMakeLists.txt) with
#   -DEXE=<Tarvello.exe> -DOUT=<folder> -DPROJECT_VERSION=<x.y.z.w>
#   -DSOURCE=<this folder> -DMAKENSIS=<makensis> -DZIP=<zip>
cmake_minimum_required(VERSION 3.25)

set(TARVELLO_EXE ${EXE})
set(TARVELLO_INSTALLER ${OUT}/Tarvello-${PROJECT_VERSION}-setup.exe)
file(SIZE ${EXE} exe_bytes)
math(EXPR TARVELLO_INSTALLED_KIB "(${exe_bytes} + 1023) / 1024 + 64") # and the uninstaller
file(MAKE_DIRECTORY ${OUT})

configure_file(${SOURCE}/tarvello.nsi.in ${OUT}/tarvello.nsi @ONLY)
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD ${OUT}/tarvello.nsi WORKING_DIRECTORY ${OUT}
                RESULT_VARIABLE nsis_result)
if(NOT nsis_result EQUAL 0)
  message(FATAL_ERROR "makensis failed (${nsis_result})")
endif()

# The zip holds one folder: the program and a read-me with Windows line ends.
set(stage ${OUT}/portable)
set(folder Tarvello-${PROJECT_VERSION})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${folder})
file(COPY ${EXE} DESTINATION ${stage}/${folder})
configure_file(${SOURCE}/README.txt.in ${stage}/${folder}/README.txt @ONLY NEWLINE_STYLE CRLF)
set(zip_file ${OUT}/Tarvello-${PROJECT_VERSION}-portable.zip)
file(REMOVE ${zip_file})
execute_process(COMMAND ${ZIP} -q -X -r ${zip_file} ${folder} WORKING_DIRECTORY ${stage}
                RESULT_VARIABLE zip_result)
if(NOT zip_result EQUAL 0)
  message(FATAL_ERROR "zip failed (${zip_result})")
endif()
