# Dialogs and the shell: CDialog and its templates, the folder browser, the
# save dialog and message boxes (GTK, or scripted without a display), the
# private profile and the system locale.
target_sources(ostrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CFileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GtkShellDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Locale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellDialogs.cpp)
