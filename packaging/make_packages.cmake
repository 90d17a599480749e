# Makes the release packages from the built program: the NSIS installer, the
# Windows Installer package (MSI) and the portable zip. Run by the build
# (packaging/CMakeLists.txt) with
#   -DEXE=<Tarvello.exe> -DICON=<tarvello.ico> -DOUT=<folder> -DPROJECT_VERSION=<x.y.z.w>
#   -DSOURCE=<this folder> -DMAKENSIS=<makensis> -DWIXL=<wixl> -DZIP=<zip>
#   -DFLAC_LICENSE=<libFLAC's COPYING.Xiph> -DFLAC_VERSION=<its Debian version>
#   [-DPACKAGES=setup;msi;zip]   (which of them; all three by default)
# When the environment names a certificate (TARVELLO_SIGN_PFX, with its
# password in TARVELLO_SIGN_PASSWORD), the program, the installer, its
# uninstaller and the MSI are signed (sign.sh); otherwise all is unsigned, and
# this says so.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PACKAGES)
  set(PACKAGES setup msi zip)
endif()

# Windows Installer's codes. The upgrade code and the components' codes never
# change: a package with the same upgrade code and a higher version replaces the
# installed one. Each version has a product code of its own, derived from the
# version, so that a rebuild of one version keeps its code.
set(TARVELLO_UPGRADE_CODE ECCC7FE2-A23C-4328-9122-2027C9F78AB8)
set(TARVELLO_PROGRAM_COMPONENT 8E1D77E8-DBFD-47BA-848F-5A744D7F25F8)
set(TARVELLO_SHORTCUT_COMPONENT 2B5A8CE7-9930-4826-8A87-7C6B1B44FD22)
set(TARVELLO_FLAC_LICENSE_COMPONENT 5F0C1B4E-7A2D-4E8B-9C31-6D2A8E4F7B10)
string(UUID TARVELLO_PRODUCT_CODE NAMESPACE ${TARVELLO_UPGRADE_CODE} NAME "Tarvello ${PROJECT_VERSION}" TYPE SHA1
       UPPER)

set(sign_script ${SOURCE}/sign.sh)
if(DEFINED ENV{TARVELLO_SIGN_PFX} AND NOT "$ENV{TARVELLO_SIGN_PFX}" STREQUAL "")
  if(NOT EXISTS "$ENV{TARVELLO_SIGN_PFX}")
    message(FATAL_ERROR "TARVELLO_SIGN_PFX names a certificate that does not exist: $ENV{TARVELLO_SIGN_PFX}")
  endif()
  set(signing ON)
  message(STATUS "Signing with the certificate in $ENV{TARVELLO_SIGN_PFX}")
else()
  set(signing OFF)
  message(STATUS "Not signed: no certificate given (set TARVELLO_SIGN_PFX and TARVELLO_SIGN_PASSWORD to sign)")
endif()

# Runs a tool (the arguments are execute_process's); one that fails stops the
# packaging, named as `what`, with its exit code.
function(run_tool what)
  execute_process(${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result})")
  endif()
endfunction()

function(sign file)
  if(signing)
    run_tool("signing ${file}" COMMAND ${sign_script} ${file})
  endif()
endfunction()

# The files that go into the packages, staged once: the program (signed before
# anything packs it) and its icon.
set(stage ${OUT}/stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY ${EXE} DESTINATION ${stage})
file(COPY ${ICON} DESTINATION ${stage})
# libFLAC's licence, which its binary form must carry, as a text file of Windows lines.
set(flac_license_name "libFLAC license.txt")
if(NOT EXISTS "${FLAC_LICENSE}" OR NOT FLAC_VERSION)
  message(FATAL_ERROR "libFLAC's licence and version are needed: -DFLAC_LICENSE=<file> -DFLAC_VERSION=<version>")
endif()
file(READ "${FLAC_LICENSE}" FLAC_LICENSE_TEXT)
string(REPLACE "\r\n" "\n" FLAC_LICENSE_TEXT "${FLAC_LICENSE_TEXT}")
string(STRIP "${FLAC_LICENSE_TEXT}" FLAC_LICENSE_TEXT)
string(REPLACE "\n" "\r\n" flac_license_lines "libFLAC ${FLAC_VERSION}, the reference FLAC encoder, is part of Tarvello.exe.\n\n${FLAC_LICENSE_TEXT}\n")
file(WRITE "${stage}/${flac_license_name}" "${flac_license_lines}")
set(TARVELLO_FLAC_LICENSE_FILE "${stage}/${flac_license_name}")
get_filename_component(exe_name ${EXE} NAME)
get_filename_component(icon_name ${ICON} NAME)
set(TARVELLO_EXE ${stage}/${exe_name})
set(TARVELLO_ICON ${stage}/${icon_name})
sign(${TARVELLO_EXE})

if(setup IN_LIST PACKAGES)
  set(TARVELLO_INSTALLER ${OUT}/Tarvello-${PROJECT_VERSION}-setup.exe)
  configure_file(${SOURCE}/tarvello.nsi.in ${stage}/tarvello.nsi @ONLY)
  set(sign_define)
  if(signing)
    set(sign_define -DSIGN=${sign_script})
  endif()
  run_tool(makensis COMMAND ${MAKENSIS} -V2 -NOCD ${sign_define} ${stage}/tarvello.nsi WORKING_DIRECTORY ${stage})
  sign(${TARVELLO_INSTALLER})
endif()

if(msi IN_LIST PACKAGES)
  # wixl takes the files by names relative to the folder it runs in.
  set(TARVELLO_EXE ${exe_name})
  set(TARVELLO_ICON ${icon_name})
  set(TARVELLO_FLAC_LICENSE_FILE ${flac_license_name})
  configure_file(${SOURCE}/tarvello.wxs.in ${stage}/tarvello.wxs @ONLY)
  set(msi_file ${OUT}/Tarvello-${PROJECT_VERSION}.msi)
  run_tool(wixl COMMAND ${WIXL} -a x64 -o ${msi_file} tarvello.wxs WORKING_DIRECTORY ${stage})
  sign(${msi_file})
endif()

if(zip IN_LIST PACKAGES)
  # The zip holds one folder: the program and a read-me with Windows line ends.
  set(portable ${OUT}/portable)
  set(folder Tarvello-${PROJECT_VERSION})
  file(REMOVE_RECURSE ${portable})
  file(MAKE_DIRECTORY ${portable}/${folder})
  file(COPY ${stage}/${exe_name} DESTINATION ${portable}/${folder})
  configure_file(${SOURCE}/README.txt.in ${portable}/${folder}/README.txt @ONLY NEWLINE_STYLE CRLF)
  set(zip_file ${OUT}/Tarvello-${PROJECT_VERSION}-portable.zip)
  file(REMOVE ${zip_file})
  run_tool(zip COMMAND ${ZIP} -q -X -r ${zip_file} ${folder} WORKING_DIRECTORY ${portable})
endif()
