# Included last by the top-level CMakeLists.txt, once every target exists.
# cmake --install: the launcher in bin/, the program with its libraries in
# lib/zephyrix/ (found through RUNPATH $ORIGIN), the runtime directory's data
# files in share/zephyrix/, the desktop entry and its icon.
include(GNUInstallDirs)
set(ZX_DATA_FILES
  Interface.trn Interface_tw.trn Interface_jp.trn Interface_tool.trn SysWb.trn Model.trn measureI.trn USB_CAM.INI)
list(TRANSFORM ZX_DATA_FILES PREPEND ${ZX_RUNTIME_DIR}/)
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/zephyrix-launcher.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME zephyrix)
install(TARGETS zephyrix RUNTIME DESTINATION lib/zephyrix)
install(TARGETS kelvara camchip ResCHT ResJPN LIBRARY DESTINATION lib/zephyrix)
install(FILES ${ZX_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/zephyrix)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zephyrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/icon/zephyrix.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
