# Assembles the app bundle around the app's executable and seals it:
#   <bundle>/Contents/{MacOS/Corvelane, MacOS/<helper>…, Info.plist, Resources/, Resources/Fonts/, CodeSeal}
# Resources/Fonts holds the view kit's fonts (gathered by the corvelane-fonts target), which the
# kit registers for its own process at start-up. Helpers are the tools the app runs from beside
# its own executable (the stand-in for the Mac's shortcuts command), so a bundle works as it is.
include_guard(GLOBAL)

set(CORVELANE_UPDATE_PUBLIC_KEY "" CACHE STRING
  "Base64 of the raw Ed25519 public key that verifies update archives; empty leaves it out of Info.plist")

# corvelane_app_bundle(<exe target> [BUNDLE_DIR <dir>] [RESOURCES <file>...] [HELPERS <exe target>...])
# BUNDLE_DIR defaults to ${CMAKE_BINARY_DIR}/Corvelane.app. Info.plist never names an update
# feed, so no build made here ever contacts one.
function(corvelane_app_bundle target)
  cmake_parse_arguments(ARG "" "BUNDLE_DIR" "RESOURCES;HELPERS" ${ARGN})
  if(NOT ARG_BUNDLE_DIR)
    set(ARG_BUNDLE_DIR ${CMAKE_BINARY_DIR}/Corvelane.app)
  endif()
  set(key "${CORVELANE_UPDATE_PUBLIC_KEY}")
  if(key AND NOT key MATCHES "^[A-Za-z0-9+/]+=*$")
    message(FATAL_ERROR "CORVELANE_UPDATE_PUBLIC_KEY is not Base64")
  endif()
  set(CORVELANE_BUNDLE_VERSION ${PROJECT_VERSION})
  if(key)
    set(CORVELANE_PUBLIC_KEY_ENTRY "\t<key>OstrelUpdatePublicKey</key>\n\t<string>${key}</string>\n")
  else()
    set(CORVELANE_PUBLIC_KEY_ENTRY "")
  endif()
  set(plist ${CMAKE_CURRENT_BINARY_DIR}/${target}-Info.plist)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Info.plist.in ${plist} @ONLY)

  set(contents ${ARG_BUNDLE_DIR}/Contents)
  set(copy_resources)
  foreach(resource ${ARG_RESOURCES})
    list(APPEND copy_resources COMMAND ${CMAKE_COMMAND} -E copy ${resource} ${contents}/Resources/)
  endforeach()
  set(copy_helpers)
  foreach(helper ${ARG_HELPERS})
    list(APPEND copy_helpers COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${helper}> ${contents}/MacOS/)
    # The bundle is assembled after the app links: a rebuilt helper relinks the app.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${helper}>)
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ARG_BUNDLE_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/MacOS ${contents}/Resources
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${contents}/MacOS/Corvelane
    ${copy_helpers}
    COMMAND ${CMAKE_COMMAND} -E copy ${plist} ${contents}/Info.plist
    ${copy_resources}
    COMMAND ${CMAKE_COMMAND} -E copy_directory $<TARGET_PROPERTY:corvelane-fonts,FONTS_DIR> ${contents}/Resources/Fonts
    COMMAND $<TARGET_FILE:corvelane-seal> write ${ARG_BUNDLE_DIR}
    COMMENT "Assembling and sealing ${ARG_BUNDLE_DIR}"
    VERBATIM)
  add_dependencies(${target} corvelane-seal corvelane-fonts ${ARG_HELPERS})
  set_property(GLOBAL APPEND PROPERTY CORVELANE_APP_BUNDLE_DIRS ${ARG_BUNDLE_DIR})
  set_property(GLOBAL APPEND PROPERTY CORVELANE_APP_BUNDLE_TARGETS ${target})
endfunction()
