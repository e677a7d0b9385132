# The files the program carries: each "name=path", the path in the pages' build output (node
# ui/tools/build.js, which writes them in code page 936). The page scheme and the language
# tables find them by name (app/EmbeddedFiles.h).
set(LAUNCHER_EMBEDDED_FILES
  "index.html=index.html"
  "ui/main.less=main.less"
  "ui/main.js=main.js"
  "ui/js/lib.js=js/lib.js"
  "language/zh-CN.json=language/zh-CN.json"
  "language/zh-TW.json=language/zh-TW.json"
  "set.html=set.html"
  "ui/set.less=set.less"
  "ui/set.js=set.js"
  # The pictures: "images/" for the pages, the built-in item icons and the two fallbacks
  # of "cache/icon/", and the tray icons.
  "images/search/cmd.png=images/search/cmd.png"
  "images/search/run.png=images/search/run.png"
  "images/search/@baidu.png=images/search/@baidu.png"
  "images/search/@bing.png=images/search/@bing.png"
  "images/search/@google.png=images/search/@google.png"
  "images/search/@duckduckgo.png=images/search/@duckduckgo.png"
  "images/layout/logo.png=images/layout/logo.png"
  "images/layout/loading.png=images/layout/loading.png"
  "images/set/logo.png=images/set/logo.png"
  "icons/cancellation.png=icons/cancellation.png"
  "icons/closescreen.png=icons/closescreen.png"
  "icons/computer.png=icons/computer.png"
  "icons/connections.png=icons/connections.png"
  "icons/controls.png=icons/controls.png"
  "icons/disableCloseScreen.png=icons/disableCloseScreen.png"
  "icons/dormancy.png=icons/dormancy.png"
  "icons/enableCloseScreen.png=icons/enableCloseScreen.png"
  "icons/lockscreen.png=icons/lockscreen.png"
  "icons/mediaLast.png=icons/mediaLast.png"
  "icons/mediaNext.png=icons/mediaNext.png"
  "icons/mediaPlay.png=icons/mediaPlay.png"
  "icons/network.png=icons/network.png"
  "icons/printers.png=icons/printers.png"
  "icons/reboot.png=icons/reboot.png"
  "icons/recycle.png=icons/recycle.png"
  "icons/shutdown.png=icons/shutdown.png"
  "icons/sleep.png=icons/sleep.png"
  "icons/startup.png=icons/startup.png"
  "icons/volumeDown.png=icons/volumeDown.png"
  "icons/volumeMute.png=icons/volumeMute.png"
  "icons/volumeUp.png=icons/volumeUp.png"
  "icons/web.png=icons/web.png"
  "icons/transparent.png=icons/transparent.png"
  "tray/1.ico=tray/1.ico"
  "tray/2.ico=tray/2.ico"
  "tray/3.ico=tray/3.ico"
)

# launcher_embedded_files(target): an object library of the resources, built from the pages.
function(launcher_embedded_files target)
  find_program(LAUNCHER_NODE node)
  if(NOT LAUNCHER_NODE)
    message(FATAL_ERROR "node is missing: the pages are built with Node.js (Debian package nodejs)")
  endif()
  set(ui ${PROJECT_SOURCE_DIR}/ui)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/pages)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/embedded-files.txt)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedFiles.rc)
  string(REPLACE ";" "\n" entries "${LAUNCHER_EMBEDDED_FILES}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${entries}\n" @ONLY)
  file(GLOB page_inputs CONFIGURE_DEPENDS ${ui}/*.html ${ui}/*.js ${ui}/*.less ${ui}/js/*.js
       ${ui}/main/*.js ${ui}/shared/*.js ${ui}/language/*.json ${ui}/tools/*.js ${ui}/package-lock.json
       ${ui}/images/*.svg ${ui}/images/*/*.svg)
  add_custom_command(
    OUTPUT ${rc} ${out}/embedded-names.txt
    COMMAND ${CMAKE_COMMAND} -DNODE=${LAUNCHER_NODE} -DUI_DIR=${ui} -DOUT_DIR=${out}
            -DLIST_FILE=${list_file} -DRC_FILE=${rc} -P ${CMAKE_CURRENT_SOURCE_DIR}/BuildPages.cmake
    DEPENDS ${page_inputs} ${list_file} ${CMAKE_CURRENT_SOURCE_DIR}/BuildPages.cmake
    COMMENT "Building the pages and the embedded files"
    VERBATIM)
  add_library(${target} OBJECT ${rc})
endfunction()
