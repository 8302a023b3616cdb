list(APPEND MODULE_SOURCES
  ${CMAKE_SOURCE_DIR}/framework/FormKeys.h ${CMAKE_SOURCE_DIR}/framework/FormKeys.cpp
  ${CMAKE_SOURCE_DIR}/framework/C_Global_Form5.h ${CMAKE_SOURCE_DIR}/framework/C_Global_Form5.cpp
  ${CMAKE_SOURCE_DIR}/framework/C_Form5.h ${CMAKE_SOURCE_DIR}/framework/C_Form5.cpp)
list(APPEND MODULE_SOURCES
  ${CMAKE_SOURCE_DIR}/framework/EditHooks.h ${CMAKE_SOURCE_DIR}/framework/EditHooks.cpp
  ${CMAKE_SOURCE_DIR}/framework/C_DetailGrid.h ${CMAKE_SOURCE_DIR}/framework/C_DetailGrid.cpp)
list(APPEND MODULE_SOURCES ${CMAKE_SOURCE_DIR}/framework/C_EntryGrid2.h ${CMAKE_SOURCE_DIR}/framework/C_EntryGrid2.cpp)
